// The App's channel is made with it, so that the GUI thread holds the receiving
// end from the first frame and a worker's sender is never left without one.
#include "app/app.hpp"

namespace torven {

namespace {

std::pair<WorkerSender, WorkerReceiver> new_worker_channel() {
    return make_channel<WorkerMessage>();
}

}  // namespace

ScreenRegions new_screen_regions() {
    return {};
}

App::App() : App(new_worker_channel()) {}

App::App(std::pair<WorkerSender, WorkerReceiver> channel)
    : worker_tx(std::move(channel.first)), worker_rx(std::move(channel.second)) {}

App::~App() = default;

CapabilityPage* capability_page(App& app) {
    return std::get_if<CapabilityPage>(&app.page);
}

const CapabilityPage* capability_page(const App& app) {
    return std::get_if<CapabilityPage>(&app.page);
}

}  // namespace torven
