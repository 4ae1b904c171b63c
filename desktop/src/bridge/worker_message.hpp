// What the workers send back to the window over its one channel, and the job
// records they are started with. A job carries copies of everything it needs;
// a message carries the generation its job was started with, so the window can
// drop what no longer belongs to the page on screen.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "bridge/answer_figures.hpp"
#include "bridge/capability_record.hpp"
#include "bridge/compute.hpp"
#include "bridge/question_reading.hpp"
#include "workers/channel.hpp"
#include "workers/workers.hpp"

namespace torven {

struct ModelRow;

// The compute worker's answer: the result without its request text, and the figures.
struct Computed {
    ComputeResult result;
    std::vector<FigureImage> images;
    std::uint64_t generation = 0;
    bool dark = false;  // the theme the figures were drawn for
};

// The figure raster worker's answer for one texture slot of one figure.
struct Redrawn {
    std::optional<FigureRaster> raster;  // none when the figure could not be drawn
    std::uint64_t generation = 0;        // the generation of the figure list it was drawn for
    std::uint64_t index = 0;
    std::uint8_t slot = 0;  // 0 the figures card's, 1 the enlarged view's
    std::uint32_t width = 0;
    bool dark = false;
};

// The ask worker's answer.
struct Read {
    QuestionReading reading;
    std::string question;
    std::uint64_t generation = 0;
};

using WorkerMessage = std::variant<Computed, Redrawn, Read>;
using WorkerSender = ChannelSender<WorkerMessage>;
using WorkerReceiver = ChannelReceiver<WorkerMessage>;

struct ComputeJob {
    WorkerSender reply;
    CapabilityRecord record;
    const ModelRow* model = nullptr;
    Repaint repaint;
    std::uint64_t generation = 0;
    bool dark = false;
    std::string answered{};  // an answer already solved for the record, shown as it is, without figures
};

struct AskJob {
    WorkerSender reply;
    std::string question;  // trimmed
    Repaint repaint;
    std::uint64_t generation = 0;
};

struct FigureRasterJob {
    WorkerSender reply;
    std::string svg;
    Repaint repaint;
    std::uint64_t generation = 0;
    std::uint64_t index = 0;
    float scale = 1;
    std::uint32_t width = 0;
    bool dark = false;
    std::uint8_t slot = 0;
};

// The scale at which the compute worker draws the first rasters of the figures.
inline constexpr float computed_figure_scale = 2.0f;

// The bodies, each run on a worker thread of its own: they send one message and
// ask for a repaint. A panic becomes the message of an unexpected stop.
void compute_worker(ComputeJob job);
void figure_raster_worker(FigureRasterJob job);
void ask_worker(AskJob job);

// The result a compute gives when it stops unexpectedly or cannot be started.
ComputeResult compute_stopped_result();
// The reading a question gives when its reading stops unexpectedly or cannot be started.
QuestionReading ask_stopped_reading();

}  // namespace torven
