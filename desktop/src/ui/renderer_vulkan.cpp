// The "vulkan" renderer: ImGui's Vulkan backend on a swapchain of the SDL
// window. The device is chosen with the low-power preference: an integrated
// GPU before a software one, before a discrete one.
#include <SDL.h>
#include <SDL_vulkan.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_vulkan.h>

#include <fmt/format.h>
#include <array>
#include <atomic>
#include <optional>
#include <vector>

#include "ui/renderer_backend.hpp"

namespace torven {

namespace {

constexpr std::uint32_t min_image_count = 2;

// The backend reports its own failures through this callback; the next frame ends the run with it.
std::atomic<VkResult> backend_failure{VK_SUCCESS};
void note_backend_result(VkResult result) {
    if (result < 0) backend_failure.store(result);
}

// Vulkan's enums are the driver's, not ours: looked up in tables rather than switched over.
struct ResultName {
    VkResult result;
    std::string_view name;
};
constexpr ResultName result_names[] = {
    {VK_ERROR_OUT_OF_HOST_MEMORY, "VK_ERROR_OUT_OF_HOST_MEMORY"},
    {VK_ERROR_OUT_OF_DEVICE_MEMORY, "VK_ERROR_OUT_OF_DEVICE_MEMORY"},
    {VK_ERROR_INITIALIZATION_FAILED, "VK_ERROR_INITIALIZATION_FAILED"},
    {VK_ERROR_DEVICE_LOST, "VK_ERROR_DEVICE_LOST"},
    {VK_ERROR_EXTENSION_NOT_PRESENT, "VK_ERROR_EXTENSION_NOT_PRESENT"},
    {VK_ERROR_INCOMPATIBLE_DRIVER, "VK_ERROR_INCOMPATIBLE_DRIVER"},
    {VK_ERROR_SURFACE_LOST_KHR, "VK_ERROR_SURFACE_LOST_KHR"},
};

std::string result_text(VkResult result) {
    for (const ResultName& known : result_names)
        if (known.result == result) return std::string(known.name);
    return fmt::format("VkResult {}", static_cast<int>(result));
}

tn::Unexpected<std::string> failed(std::string_view call, VkResult result) {
    return tn::unexpected(fmt::format("{} failed ({})", call, result_text(result)));
}

// Lower is preferred: the low-power order.
constexpr VkPhysicalDeviceType low_power_order[] = {
    VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, VK_PHYSICAL_DEVICE_TYPE_CPU, VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU,
    VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU};

int low_power_rank(VkPhysicalDeviceType type) {
    int rank = 0;
    for (VkPhysicalDeviceType preferred : low_power_order) {
        if (preferred == type) return rank;
        ++rank;
    }
    return rank;
}

class VulkanBackend final : public RendererBackend {
  public:
    ~VulkanBackend() override { stop(); }

    std::uint32_t window_flags() const override { return SDL_WINDOW_VULKAN; }
    void prepare_window_attributes() override {}

    tn::Result<void, std::string> start(SDL_Window* window) override {
        backend_failure.store(VK_SUCCESS);
        TN_TRY(create_instance(window));
        if (!SDL_Vulkan_CreateSurface(window, instance_, &surface_))
            return tn::unexpected(fmt::format("no Vulkan surface for the window: {}", SDL_GetError()));
        TN_TRY(choose_device());
        TN_TRY(create_device());
        TN_TRY(create_descriptor_pool());
        TN_TRY(create_swapchain(window));
        if (!ImGui_ImplSDL2_InitForVulkan(window))
            return tn::unexpected(std::string("the window's input could not start"));
        platform_started_ = true;
        ImGui_ImplVulkan_InitInfo info{};
        info.Instance = instance_;
        info.PhysicalDevice = gpu_;
        info.Device = device_;
        info.QueueFamily = queue_family_;
        info.Queue = queue_;
        info.DescriptorPool = descriptor_pool_;
        info.MinImageCount = min_image_count;
        info.ImageCount = frames_.ImageCount;
        info.MSAASamples = VK_SAMPLE_COUNT_1_BIT;
        info.CheckVkResultFn = note_backend_result;
        if (!ImGui_ImplVulkan_Init(&info, frames_.RenderPass))
            return tn::unexpected(std::string("the Vulkan drawing could not start"));
        renderer_started_ = true;
        return upload_fonts();
    }

    void new_frame() override { ImGui_ImplVulkan_NewFrame(); }

    tn::Result<void, std::string> draw(SDL_Window* window, ImDrawData* data) override {
        if (VkResult failure = backend_failure.load(); failure != VK_SUCCESS)
            return failed("drawing", failure);
        if (needs_rebuild_ && !rebuild_swapchain(window)) return {};
        if (data->DisplaySize.x <= 0 || data->DisplaySize.y <= 0) return {};
        TN_TRY(render(data));
        return present();
    }

    void stop() override {
        if (device_ != VK_NULL_HANDLE) vkDeviceWaitIdle(device_);
        if (renderer_started_) ImGui_ImplVulkan_Shutdown();
        if (platform_started_) ImGui_ImplSDL2_Shutdown();
        if (has_swapchain_) {
            ImGui_ImplVulkanH_DestroyWindow(instance_, device_, &frames_, nullptr);  // the surface too
            surface_ = VK_NULL_HANDLE;
        }
        if (descriptor_pool_ != VK_NULL_HANDLE) vkDestroyDescriptorPool(device_, descriptor_pool_, nullptr);
        if (device_ != VK_NULL_HANDLE) vkDestroyDevice(device_, nullptr);
        if (surface_ != VK_NULL_HANDLE) vkDestroySurfaceKHR(instance_, surface_, nullptr);
        if (instance_ != VK_NULL_HANDLE) vkDestroyInstance(instance_, nullptr);
        renderer_started_ = platform_started_ = has_swapchain_ = false;
        descriptor_pool_ = VK_NULL_HANDLE;
        device_ = VK_NULL_HANDLE;
        surface_ = VK_NULL_HANDLE;
        instance_ = VK_NULL_HANDLE;
    }

  private:
    tn::Result<void, std::string> create_instance(SDL_Window* window) {
        unsigned count = 0;
        if (!SDL_Vulkan_GetInstanceExtensions(window, &count, nullptr))
            return tn::unexpected(fmt::format("no Vulkan for the window: {}", SDL_GetError()));
        std::vector<const char*> extensions(count);
        SDL_Vulkan_GetInstanceExtensions(window, &count, extensions.data());
        VkApplicationInfo application{};
        application.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
        application.pApplicationName = "torven";
        application.apiVersion = VK_API_VERSION_1_0;
        VkInstanceCreateInfo create{};
        create.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
        create.pApplicationInfo = &application;
        create.enabledExtensionCount = count;
        create.ppEnabledExtensionNames = extensions.data();
        if (VkResult result = vkCreateInstance(&create, nullptr, &instance_); result != VK_SUCCESS) {
            instance_ = VK_NULL_HANDLE;
            return failed("vkCreateInstance", result);
        }
        return {};
    }

    std::optional<std::uint32_t> drawing_queue_family(VkPhysicalDevice gpu) const {
        std::uint32_t count = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(gpu, &count, nullptr);
        std::vector<VkQueueFamilyProperties> families(count);
        vkGetPhysicalDeviceQueueFamilyProperties(gpu, &count, families.data());
        for (std::uint32_t i = 0; i < count; ++i) {
            VkBool32 presents = VK_FALSE;
            vkGetPhysicalDeviceSurfaceSupportKHR(gpu, i, surface_, &presents);
            if ((families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) != 0 && presents == VK_TRUE) return i;
        }
        return std::nullopt;
    }

    tn::Result<void, std::string> choose_device() {
        std::uint32_t count = 0;
        if (VkResult result = vkEnumeratePhysicalDevices(instance_, &count, nullptr); result != VK_SUCCESS)
            return failed("vkEnumeratePhysicalDevices", result);
        std::vector<VkPhysicalDevice> gpus(count);
        vkEnumeratePhysicalDevices(instance_, &count, gpus.data());
        int best_rank = 1 << 30;
        for (VkPhysicalDevice gpu : gpus) {
            VkPhysicalDeviceProperties properties;
            vkGetPhysicalDeviceProperties(gpu, &properties);
            const auto family = drawing_queue_family(gpu);
            const int rank = low_power_rank(properties.deviceType);
            if (family && rank < best_rank) {
                best_rank = rank;
                gpu_ = gpu;
                queue_family_ = *family;
            }
        }
        if (gpu_ == VK_NULL_HANDLE)
            return tn::unexpected(std::string("no Vulkan device can draw into the window"));
        return {};
    }

    tn::Result<void, std::string> create_device() {
        const float priority = 1.0f;
        VkDeviceQueueCreateInfo queue{};
        queue.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
        queue.queueFamilyIndex = queue_family_;
        queue.queueCount = 1;
        queue.pQueuePriorities = &priority;
        const char* extensions[] = {VK_KHR_SWAPCHAIN_EXTENSION_NAME};
        VkDeviceCreateInfo create{};
        create.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
        create.queueCreateInfoCount = 1;
        create.pQueueCreateInfos = &queue;
        create.enabledExtensionCount = 1;
        create.ppEnabledExtensionNames = extensions;
        if (VkResult result = vkCreateDevice(gpu_, &create, nullptr, &device_); result != VK_SUCCESS) {
            device_ = VK_NULL_HANDLE;
            return failed("vkCreateDevice", result);
        }
        vkGetDeviceQueue(device_, queue_family_, 0, &queue_);
        return {};
    }

    tn::Result<void, std::string> create_descriptor_pool() {
        VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 16};
        VkDescriptorPoolCreateInfo create{};
        create.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
        create.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
        create.maxSets = 16;
        create.poolSizeCount = 1;
        create.pPoolSizes = &size;
        if (VkResult result = vkCreateDescriptorPool(device_, &create, nullptr, &descriptor_pool_);
            result != VK_SUCCESS) {
            descriptor_pool_ = VK_NULL_HANDLE;
            return failed("vkCreateDescriptorPool", result);
        }
        return {};
    }

    tn::Result<void, std::string> create_swapchain(SDL_Window* window) {
        frames_.Surface = surface_;
        const std::array formats = {VK_FORMAT_B8G8R8A8_UNORM, VK_FORMAT_R8G8B8A8_UNORM,
                                    VK_FORMAT_B8G8R8_UNORM, VK_FORMAT_R8G8B8_UNORM};
        frames_.SurfaceFormat = ImGui_ImplVulkanH_SelectSurfaceFormat(gpu_, surface_, formats.data(),
                                                                      static_cast<int>(formats.size()),
                                                                      VK_COLORSPACE_SRGB_NONLINEAR_KHR);
        const VkPresentModeKHR fifo = VK_PRESENT_MODE_FIFO_KHR;
        frames_.PresentMode = ImGui_ImplVulkanH_SelectPresentMode(gpu_, surface_, &fifo, 1);
        int width = 0, height = 0;
        SDL_Vulkan_GetDrawableSize(window, &width, &height);
        has_swapchain_ = true;
        ImGui_ImplVulkanH_CreateOrResizeWindow(instance_, gpu_, device_, &frames_, queue_family_, nullptr,
                                               width, height, min_image_count);
        if (VkResult failure = backend_failure.load(); failure != VK_SUCCESS)
            return failed("the swapchain", failure);
        return {};
    }

    bool rebuild_swapchain(SDL_Window* window) {
        int width = 0, height = 0;
        SDL_Vulkan_GetDrawableSize(window, &width, &height);
        if (width <= 0 || height <= 0) return false;
        ImGui_ImplVulkan_SetMinImageCount(min_image_count);
        ImGui_ImplVulkanH_CreateOrResizeWindow(instance_, gpu_, device_, &frames_, queue_family_, nullptr,
                                               width, height, min_image_count);
        frames_.FrameIndex = 0;
        needs_rebuild_ = false;
        return true;
    }

    tn::Result<void, std::string> upload_fonts() {
        ImGui_ImplVulkanH_Frame& frame = frames_.Frames[frames_.FrameIndex];
        if (VkResult result = vkResetCommandPool(device_, frame.CommandPool, 0); result != VK_SUCCESS)
            return failed("vkResetCommandPool", result);
        VkCommandBufferBeginInfo begin{};
        begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(frame.CommandBuffer, &begin);
        ImGui_ImplVulkan_CreateFontsTexture(frame.CommandBuffer);
        vkEndCommandBuffer(frame.CommandBuffer);
        VkSubmitInfo submit{};
        submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
        submit.commandBufferCount = 1;
        submit.pCommandBuffers = &frame.CommandBuffer;
        if (VkResult result = vkQueueSubmit(queue_, 1, &submit, VK_NULL_HANDLE); result != VK_SUCCESS)
            return failed("vkQueueSubmit", result);
        vkDeviceWaitIdle(device_);
        ImGui_ImplVulkan_DestroyFontUploadObjects();
        return {};
    }

    tn::Result<void, std::string> render(ImDrawData* data) {
        VkSemaphore acquired = frames_.FrameSemaphores[frames_.SemaphoreIndex].ImageAcquiredSemaphore;
        VkSemaphore rendered = frames_.FrameSemaphores[frames_.SemaphoreIndex].RenderCompleteSemaphore;
        VkResult result = vkAcquireNextImageKHR(device_, frames_.Swapchain, UINT64_MAX, acquired,
                                                VK_NULL_HANDLE, &frames_.FrameIndex);
        if (result == VK_ERROR_OUT_OF_DATE_KHR || result == VK_SUBOPTIMAL_KHR) {
            needs_rebuild_ = true;
            return {};
        }
        if (result != VK_SUCCESS) return failed("vkAcquireNextImageKHR", result);
        ImGui_ImplVulkanH_Frame& frame = frames_.Frames[frames_.FrameIndex];
        vkWaitForFences(device_, 1, &frame.Fence, VK_TRUE, UINT64_MAX);
        vkResetFences(device_, 1, &frame.Fence);
        vkResetCommandPool(device_, frame.CommandPool, 0);
        VkCommandBufferBeginInfo begin{};
        begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(frame.CommandBuffer, &begin);
        const ImVec4 background = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
        VkClearValue clear{};
        clear.color = {{background.x, background.y, background.z, 1.0f}};
        VkRenderPassBeginInfo pass{};
        pass.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
        pass.renderPass = frames_.RenderPass;
        pass.framebuffer = frame.Framebuffer;
        pass.renderArea.extent.width = static_cast<std::uint32_t>(frames_.Width);
        pass.renderArea.extent.height = static_cast<std::uint32_t>(frames_.Height);
        pass.clearValueCount = 1;
        pass.pClearValues = &clear;
        vkCmdBeginRenderPass(frame.CommandBuffer, &pass, VK_SUBPASS_CONTENTS_INLINE);
        ImGui_ImplVulkan_RenderDrawData(data, frame.CommandBuffer);
        vkCmdEndRenderPass(frame.CommandBuffer);
        vkEndCommandBuffer(frame.CommandBuffer);
        const VkPipelineStageFlags wait_stage = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
        VkSubmitInfo submit{};
        submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
        submit.waitSemaphoreCount = 1;
        submit.pWaitSemaphores = &acquired;
        submit.pWaitDstStageMask = &wait_stage;
        submit.commandBufferCount = 1;
        submit.pCommandBuffers = &frame.CommandBuffer;
        submit.signalSemaphoreCount = 1;
        submit.pSignalSemaphores = &rendered;
        if (result = vkQueueSubmit(queue_, 1, &submit, frame.Fence); result != VK_SUCCESS)
            return failed("vkQueueSubmit", result);
        frame_pending_ = true;
        return {};
    }

    tn::Result<void, std::string> present() {
        if (!frame_pending_) return {};
        frame_pending_ = false;
        VkSemaphore rendered = frames_.FrameSemaphores[frames_.SemaphoreIndex].RenderCompleteSemaphore;
        VkPresentInfoKHR info{};
        info.sType = VK_STRUCTURE_TYPE_PRESENT_INFO_KHR;
        info.waitSemaphoreCount = 1;
        info.pWaitSemaphores = &rendered;
        info.swapchainCount = 1;
        info.pSwapchains = &frames_.Swapchain;
        info.pImageIndices = &frames_.FrameIndex;
        const VkResult result = vkQueuePresentKHR(queue_, &info);
        if (result == VK_ERROR_OUT_OF_DATE_KHR || result == VK_SUBOPTIMAL_KHR) {
            needs_rebuild_ = true;
            return {};
        }
        if (result != VK_SUCCESS) return failed("vkQueuePresentKHR", result);
        frames_.SemaphoreIndex = (frames_.SemaphoreIndex + 1) % frames_.ImageCount;
        return {};
    }

    VkInstance instance_ = VK_NULL_HANDLE;
    VkSurfaceKHR surface_ = VK_NULL_HANDLE;
    VkPhysicalDevice gpu_ = VK_NULL_HANDLE;
    std::uint32_t queue_family_ = 0;
    VkDevice device_ = VK_NULL_HANDLE;
    VkQueue queue_ = VK_NULL_HANDLE;
    VkDescriptorPool descriptor_pool_ = VK_NULL_HANDLE;
    ImGui_ImplVulkanH_Window frames_;
    bool has_swapchain_ = false, needs_rebuild_ = false, frame_pending_ = false;
    bool platform_started_ = false, renderer_started_ = false;
};

}  // namespace

std::unique_ptr<RendererBackend> make_vulkan_backend() {
    return std::make_unique<VulkanBackend>();
}

}  // namespace torven
