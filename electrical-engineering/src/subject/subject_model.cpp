// Bundled data that does not load is a defect of the build: the program says so
// on standard error and aborts rather than run without its subject.
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "dispatch/run_capability.hpp"
#include "ee/subject.hpp"
#include "embed/model_index.hpp"
#include "embed/model_pack.hpp"
#include "subject/subject_build.hpp"
#include "support/procedure_support.hpp"

namespace ee {

std::string bundled_data_invalid_message(const std::string& error) {
    return "the bundled model data is not valid: " + debug_quoted(error);
}

void build_subject_model(tn::SubjectModel& model,
                         tn::Result<std::shared_ptr<const tn::Pack>, std::string> loaded) {
    if (!loaded) {
        const std::string line = bundled_data_invalid_message(loaded.error()) + "\n";
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
        std::abort();
    }
    model.pack = std::move(*loaded);
    model.run = run_capability;
    model.figures = draw_figures;
}

const tn::SubjectModel& subject_model() {
    // Built on first use and never freed: every thread reads it in place, up to the process's end.
    static tn::SubjectModel* const model = new tn::SubjectModel();
    static std::once_flag built;
    std::call_once(built, [] { build_subject_model(*model, tn::load_pack(model_pack_text())); });
    return *model;
}

std::string_view model_index_text() {
    return tn::embedded::model_index();
}

std::string_view model_pack_text() {
    return tn::embedded::model_pack();
}

}  // namespace ee
