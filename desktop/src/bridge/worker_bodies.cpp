// Both bodies catch a panic themselves, so the window always gets its message
// and a repaint; the panic hook has already written the crash report.
#include <utility>

#include "bridge/worker_message.hpp"
#include "data/model_index.hpp"

namespace torven {

ComputeResult compute_stopped_result() {
    ComputeResult result;
    result.outcome = "INTERNAL_ERROR";
    result.message = std::string(compute_stopped_message);
    return result;
}

void compute_worker(ComputeJob job) {
    struct Answer {
        ComputeResult result;
        std::vector<FigureImage> images;
    };
    auto answer = run_guarded<Answer>([&] {
        // The request is built even though nothing is solved, because read_answer needs its inputs
        // to fill the explanation.
        if (!job.answered.empty())
            return Answer{read_answer(job.answered, *job.model, job.record, build_request(job.record)), {}};
        Answer a{compute_capability(*job.model, job.record), {}};
        // Same thread: the figures entry reuses the answer just solved.
        if (a.result.solved)
            a.images = draw_answer_figures(job.model->accessor, a.result.request_text, job.dark,
                                           computed_figure_scale);
        return a;
    });
    // An empty answer means the body stopped early; the stand-by result keeps the one message per
    // job.
    if (!answer) answer = Answer{compute_stopped_result(), {}};
    // Cleared only now, since drawing the figures needed it.
    answer->result.request_text.clear();
    (void)job.reply.send(
        Computed{std::move(answer->result), std::move(answer->images), job.generation, job.dark});
    // Asked for after sending, so the message is already waiting when the window wakes.
    if (job.repaint) job.repaint();
}

void figure_raster_worker(FigureRasterJob job) {
    // The outer optional is empty after a panic, the inner one when the figure could not be drawn.
    // Both are sent as no raster.
    auto raster = run_guarded<std::optional<FigureRaster>>(
        [&] { return rasterise_figure(job.svg, job.dark, job.scale); });
    (void)job.reply.send(Redrawn{raster ? std::move(*raster) : std::nullopt, job.generation, job.index,
                                 job.slot, job.width, job.dark});
    if (job.repaint) job.repaint();
}

QuestionReading ask_stopped_reading() {
    return QuestionNotRead{std::string(ask_stopped_message), {}};
}

void ask_worker(AskJob job) {
    // The question is only borrowed here, so it can still be moved into the message afterwards.
    auto reading = run_guarded<QuestionReading>([&] { return read_question(job.question); });
    if (!reading) reading = ask_stopped_reading();
    (void)job.reply.send(Read{std::move(*reading), std::move(job.question), job.generation});
    if (job.repaint) job.repaint();
}

}  // namespace torven
