// The "vulkan" renderer: our copy of ImGui's Vulkan backend on a swapchain of
// the SDL window. The device is chosen with the low-power preference: an
// integrated GPU before a software one, before a discrete one. A texture that
// goes is destroyed only once every frame submitted while it lived has
// finished on the GPU.
#include <SDL.h>
#include <SDL_vulkan.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ui/frames_in_flight.hpp"
#include "ui/imgui_vulkan_backend.hpp"
#include "ui/renderer_backend.hpp"
#include "ui/vulkan_objects.hpp"
#include "ui/vulkan_warm_up.hpp"

namespace torven {

namespace {

// Draws ImGui frames into an SDL window through one Vulkan device and one queue. prepare builds
// the instance, surface, device, descriptor pool and swapchain, in that order, and start then puts
// the two ImGui backends on top, so prepare must come first. A frame goes through render, which
// acquires an image and submits the drawing, and then present, with frame_pending_ telling present
// whether there is a frame to show. A swapchain that no longer fits sets needs_rebuild_ and is
// remade at the next draw. Frame counters in frames_in_flight_ decide when a freed texture's
// handles can be destroyed.
constexpr std::uint32_t min_image_count = 2;
// Descriptor sets for the font and the figures; a page shows a few dozen at most.
constexpr std::uint32_t max_texture_sets = 512;
// Passed to the fence waits, so they return when the GPU is done or the wait itself fails, not
// because time ran out.
constexpr std::uint64_t no_timeout = UINT64_MAX;

// The backend reports its own failures through this callback; the next frame ends the run with it.
std::atomic<VkResult> backend_failure{VK_SUCCESS};
// Vulkan's error codes are negative, while positive ones such as VK_SUBOPTIMAL_KHR are mere
// status, so only values below zero are kept. A later error replaces an earlier one. The callback
// carries no pointer to the backend object, which is why the value lives at namespace scope.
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

// A linear search through the table; a code that isn't listed is shown by number, so
// VK_ERROR_TOO_MANY_OBJECTS becomes "VkResult -10".
std::string result_text(VkResult result) {
    for (const ResultName& known : result_names)
        if (known.result == result) return std::string(known.name);
    return fmt::format("VkResult {}", static_cast<int>(result));
}

// Builds the error value that the methods below return directly, for example "vkCreateDevice
// failed (VK_ERROR_DEVICE_LOST)".
tn::Unexpected<std::string> failed(std::string_view call, VkResult result) {
    return tn::unexpected(fmt::format("{} failed ({})", call, result_text(result)));
}

// Lower is preferred: the low-power order.
constexpr VkPhysicalDeviceType low_power_order[] = {
    VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, VK_PHYSICAL_DEVICE_TYPE_CPU, VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU,
    VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU};

// The rank is the position in low_power_order: integrated 0, software 1, virtual 2, discrete 3. A
// type that isn't in the table gets 4, so it comes last but can still be chosen.
int low_power_rank(VkPhysicalDeviceType type) {
    int rank = 0;
    for (VkPhysicalDeviceType preferred : low_power_order) {
        if (preferred == type) return rank;
        ++rank;
    }
    return rank;
}

// Owns the Vulkan objects from the instance down to the textures. Handles start out null and are
// set back to null when a creation fails or stop has run, so stop can take apart a backend that
// got only part of the way through prepare or start.
class VulkanBackend final : public RendererBackend {
  public:
    ~VulkanBackend() override { stop(); }

    std::uint32_t window_flags() const override { return SDL_WINDOW_VULKAN; }
    void prepare_window_attributes() override {}

    // The order is fixed by what each step reads: choosing a device tests whether it can present
    // to surface_, the device needs gpu_ and queue_family_, and the swapchain needs the device. A
    // failure returns at once and leaves the earlier objects in place for stop or the destructor.
    tn::Result<void, std::string> prepare(SDL_Window* window) override {
        // The failure is shared by the whole process, so one left by an earlier backend would
        // otherwise make this one's first draw fail.
        backend_failure.store(VK_SUCCESS);
        TN_TRY(create_instance(window));
        if (!SDL_Vulkan_CreateSurface(window, instance_, &surface_))
            return tn::unexpected(fmt::format("no Vulkan surface for the window: {}", SDL_GetError()));
        TN_TRY(choose_device());
        TN_TRY(create_device());
        TN_TRY(create_descriptor_pool());
        return create_swapchain(window);
    }

    // The renderer's backend first: its pipeline's shaders, which a software Vulkan compiles at
    // their first draw, are then warmed up while the platform's backend loads the pointer's
    // shapes and the first frame is made.
    tn::Result<void, std::string> start(SDL_Window* window) override {
        // The init info and the render pass come from what prepare made; frames_.RenderPass exists
        // only after the swapchain was created.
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
        // Each started flag is set right after its own init succeeds, so a failure further down
        // lets stop shut down exactly the halves that are running.
        renderer_started_ = true;
        TN_TRY(upload_fonts());
        (void)warm_up_.submit(device_, queue_, queue_family_, frames_.SurfaceFormat.format);
        if (!ImGui_ImplSDL2_InitForVulkan(window))
            return tn::unexpected(std::string("the window's input could not start"));
        platform_started_ = true;
        return {};
    }

    void new_frame() override { ImGui_ImplVulkan_NewFrame(); }

    // Success doesn't mean that something was shown: a window without area, an empty display size
    // or an outdated swapchain skips the frame and still returns no error. Errors the ImGui
    // backend met in an earlier call surface here, before new work is recorded.
    tn::Result<void, std::string> draw(SDL_Window* window, ImDrawData* data) override {
        if (VkResult failure = backend_failure.load(); failure != VK_SUCCESS)
            return failed("drawing", failure);
        // needs_rebuild_ stays set while the window has no area, so each later draw tries again
        // until it has a size.
        if (needs_rebuild_ && !rebuild_swapchain(window)) return {};
        if (data->DisplaySize.x <= 0 || data->DisplaySize.y <= 0) return {};
        TN_TRY(render(data, nullptr));
        return present();
    }

    // Draws and presents a frame as draw does, and also returns its pixels as tightly packed RGBA
    // rows. Whatever prevents this, from an unsuitable surface format to a failed map, gives
    // nullopt instead of an error text.
    std::optional<std::vector<std::uint8_t>> draw_to_pixels(SDL_Window* window, ImDrawData* data) override {
        if (backend_failure.load() != VK_SUCCESS || !can_read_back_) return std::nullopt;
        if (needs_rebuild_ && !rebuild_swapchain(window)) return std::nullopt;
        if (data->DisplaySize.x <= 0 || data->DisplaySize.y <= 0) return std::nullopt;
        const auto width = static_cast<std::uint32_t>(frames_.Width);
        const auto height = static_cast<std::uint32_t>(frames_.Height);
        // Widened to 64 bits before multiplying: 32768 by 32768 pixels at 4 bytes is 4294967296,
        // which would wrap to 0 in 32 bits. An 800 by 600 frame takes 1920000 bytes.
        const VkDeviceSize bytes = VkDeviceSize{width} * height * 4;
        if (bytes == 0 || !make_buffer(bytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, read_back_))
            return std::nullopt;
        ReadBack copy{read_back_.buffer, width, height};
        // render also succeeds when it skips the frame over an outdated swapchain, so recorded is
        // what tells that the buffer will really receive this frame.
        if (!render(data, &copy) || !copy.recorded) return std::nullopt;
        // The number is taken right after the submit, so it is the frame that holds the copy, and
        // wait_for below waits for that one.
        const std::uint64_t frame = frames_in_flight_.last_submitted();
        if (!present()) return std::nullopt;
        // Mapping without this wait could read the buffer while the GPU is still copying into it.
        wait_for(frame);
        void* mapped = nullptr;
        if (vkMapMemory(device_, read_back_.memory, 0, bytes, 0, &mapped) != VK_SUCCESS) return std::nullopt;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(bytes));
        std::memcpy(pixels.data(), mapped, pixels.size());
        vkUnmapMemory(device_, read_back_.memory);
        // The copy keeps the swapchain's byte order. A BGRA pixel 10 20 30 255 becomes 30 20 10
        // 255 by exchanging its first and third bytes; green and alpha stay.
        if (is_bgra_)
            for (std::size_t i = 0; i < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
        return pixels;
    }

    // Returns the descriptor set's handle as the id, or null on failure. The renderer must have
    // started, because AddTexture takes the set from the pool given to it in start. On each
    // failure path destroy releases whatever part of the texture was already made.
    void* create_texture(std::span<const std::uint8_t> rgba, std::uint32_t width,
                         std::uint32_t height) override {
        if (!renderer_started_ || width == 0 || height == 0) return nullptr;
        // Lets go of textures whose frames have ended before asking for more memory and another
        // descriptor set.
        retire_finished();
        Texture texture;
        if (!make_image(width, height, texture) || !upload(rgba, width, height, texture.image)) {
            destroy(texture);
            return nullptr;
        }
        texture.set = ImGui_ImplVulkan_AddTexture(texture.view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        // The pool's sets may all be held by textures let go while frames still drew them:
        // once the GPU has finished those frames, their sets are free again.
        if (texture.set == VK_NULL_HANDLE && retired_.size() > 0) {
            finish();
            texture.set = ImGui_ImplVulkan_AddTexture(texture.view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        }
        if (texture.set == VK_NULL_HANDLE) {
            destroy(texture);
            return nullptr;
        }
        void* id = reinterpret_cast<void*>(texture.set);
        // The id is also the map's key, which is how free_texture finds the image, memory and view
        // behind it.
        textures_.emplace(id, texture);
        return id;
    }

    // Blocks until the device has no work left, then marks the submitted frames as finished so
    // that the retired textures can be destroyed now. create_texture uses it to win back
    // descriptor sets.
    void finish() override {
        if (device_ != VK_NULL_HANDLE) vkDeviceWaitIdle(device_);
        frames_in_flight_.all_finished();
        retire_finished();
    }

    // The frames submitted so far may still draw it: it goes once they have finished.
    void free_texture(void* id) override {
        // An id that isn't in the map, such as null or one already freed, is ignored.
        const auto found = textures_.find(id);
        if (found == textures_.end()) return;
        // The handles go to retired_ along with the frame state of this moment. This has to happen
        // before the erase, which ends the life of found->second.
        retired_.let_go(found->second, frames_in_flight_);
        textures_.erase(found);
        // If no frame is still running, the texture goes right here instead of waiting for the
        // next frame.
        retire_finished();
    }

    // Takes things down in reverse order of dependence, once the device is idle. It can run twice,
    // as when the destructor follows an explicit call: the handles and flags it tests are cleared
    // on the way.
    void stop() override {
        if (device_ != VK_NULL_HANDLE) vkDeviceWaitIdle(device_);
        frames_in_flight_.all_finished();
        retire_finished();
        warm_up_.destroy(device_);
        // Textures go before the ImGui backend shuts down and before the descriptor pool is
        // destroyed, since destroy hands their sets back through that backend.
        for (auto& [id, texture] : textures_) destroy(texture);
        textures_.clear();
        destroy(read_back_);
        destroy(staging_);
        if (upload_pool_ != VK_NULL_HANDLE) vkDestroyCommandPool(device_, upload_pool_, nullptr);
        upload_pool_ = VK_NULL_HANDLE;
        if (renderer_started_) ImGui_ImplVulkan_Shutdown();
        if (platform_started_) ImGui_ImplSDL2_Shutdown();
        if (has_swapchain_) {
            ImGui_ImplVulkanH_DestroyWindow(instance_, device_, &frames_, nullptr);  // the surface too
            surface_ = VK_NULL_HANDLE;
        }
        if (descriptor_pool_ != VK_NULL_HANDLE) vkDestroyDescriptorPool(device_, descriptor_pool_, nullptr);
        if (device_ != VK_NULL_HANDLE) vkDestroyDevice(device_, nullptr);
        // Reached with a surface only if prepare stopped before the swapchain was begun; otherwise
        // surface_ was nulled above. A surface belongs to the instance, so it has to go before it.
        if (surface_ != VK_NULL_HANDLE) vkDestroySurfaceKHR(instance_, surface_, nullptr);
        if (instance_ != VK_NULL_HANDLE) vkDestroyInstance(instance_, nullptr);
        renderer_started_ = platform_started_ = has_swapchain_ = false;
        descriptor_pool_ = VK_NULL_HANDLE;
        device_ = VK_NULL_HANDLE;
        surface_ = VK_NULL_HANDLE;
        instance_ = VK_NULL_HANDLE;
    }

  private:
    // SDL is asked twice, first for the number of extensions and then for their names, which are
    // those it needs to make a surface for this window.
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
            // A failed call may leave the handle undefined, and stop would then destroy something
            // that was never created.
            instance_ = VK_NULL_HANDLE;
            return failed("vkCreateInstance", result);
        }
        return {};
    }

    // Finds the first queue family that can both draw and present to the surface, so one queue
    // serves for both and images never change owner between families. Returns nullopt if no single
    // family does both.
    std::optional<std::uint32_t> drawing_queue_family(VkPhysicalDevice gpu) const {
        std::uint32_t count = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(gpu, &count, nullptr);
        std::vector<VkQueueFamilyProperties> families(count);
        vkGetPhysicalDeviceQueueFamilyProperties(gpu, &count, families.data());
        for (std::uint32_t i = 0; i < count; ++i) {
            // Starts false so that a failed query counts as unable to present.
            VkBool32 presents = VK_FALSE;
            vkGetPhysicalDeviceSurfaceSupportKHR(gpu, i, surface_, &presents);
            if ((families[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) != 0 && presents == VK_TRUE) return i;
        }
        return std::nullopt;
    }

    // Goes through the devices and keeps the one with the lowest rank among those with a usable
    // queue family. With a discrete GPU (3) listed before an integrated one (0), the integrated
    // one replaces it.
    tn::Result<void, std::string> choose_device() {
        std::uint32_t count = 0;
        if (VkResult result = vkEnumeratePhysicalDevices(instance_, &count, nullptr); result != VK_SUCCESS)
            return failed("vkEnumeratePhysicalDevices", result);
        std::vector<VkPhysicalDevice> gpus(count);
        vkEnumeratePhysicalDevices(instance_, &count, gpus.data());
        // Larger than the highest possible rank, 4, so the first usable device is accepted
        // whatever its type.
        int best_rank = 1 << 30;
        for (VkPhysicalDevice gpu : gpus) {
            VkPhysicalDeviceProperties properties;
            vkGetPhysicalDeviceProperties(gpu, &properties);
            const auto family = drawing_queue_family(gpu);
            const int rank = low_power_rank(properties.deviceType);
            // The strict comparison keeps the first of several devices with equal rank, in the
            // order the driver lists them.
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
        // Swapchains aren't part of core Vulkan; without this extension the acquire and present
        // calls can't be used.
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
        // Each texture uses one combined image and sampler, so the number of descriptors equals
        // the number of sets. The font's set comes from the same pool.
        VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, max_texture_sets};
        VkDescriptorPoolCreateInfo create{};
        create.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
        // Needed because textures return their sets one at a time; without the flag a pool can
        // only be reset as a whole.
        create.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
        create.maxSets = max_texture_sets;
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
        // In order of preference. They are UNORM formats, so colours are stored as the shader
        // writes them, with no sRGB conversion on the way.
        const std::array formats = {VK_FORMAT_B8G8R8A8_UNORM, VK_FORMAT_R8G8B8A8_UNORM,
                                    VK_FORMAT_B8G8R8_UNORM, VK_FORMAT_R8G8B8_UNORM};
        frames_.SurfaceFormat = ImGui_ImplVulkanH_SelectSurfaceFormat(gpu_, surface_, formats.data(),
                                                                      static_cast<int>(formats.size()),
                                                                      VK_COLORSPACE_SRGB_NONLINEAR_KHR);
        // The one presentation mode that Vulkan requires wherever a surface is supported; it shows
        // images in order, at the display's refresh.
        const VkPresentModeKHR fifo = VK_PRESENT_MODE_FIFO_KHR;
        frames_.PresentMode = ImGui_ImplVulkanH_SelectPresentMode(gpu_, surface_, &fifo, 1);
        int width = 0, height = 0;
        // Asks for the size in pixels, which on a high-density display is larger than the window's
        // size in screen units.
        SDL_Vulkan_GetDrawableSize(window, &width, &height);
        // Set before the call, so that stop also cleans up a swapchain that was made only in part.
        // From here on the surface is released along with it.
        has_swapchain_ = true;
        ImGui_ImplVulkanH_CreateOrResizeWindow(instance_, gpu_, device_, &frames_, queue_family_, nullptr,
                                               width, height, min_image_count);
        if (VkResult failure = backend_failure.load(); failure != VK_SUCCESS)
            return failed("the swapchain", failure);
        // Zeroed first, so a failed query leaves no usage flags and merely turns reading back off.
        VkSurfaceCapabilitiesKHR capabilities{};
        vkGetPhysicalDeviceSurfaceCapabilitiesKHR(gpu_, surface_, &capabilities);
        const VkFormat format = frames_.SurfaceFormat.format;
        is_bgra_ = format == VK_FORMAT_B8G8R8A8_UNORM;
        // Reading back needs a surface whose images may be copied from, and a format with four
        // bytes per pixel, since draw_to_pixels sizes its buffer that way. The two three-byte
        // formats are therefore left out.
        can_read_back_ = (capabilities.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_SRC_BIT) != 0 &&
                         (is_bgra_ || format == VK_FORMAT_R8G8B8A8_UNORM);
        // One slot per swapchain image, so a slot number is the same as frames_.FrameIndex.
        frames_in_flight_.reset_slots(frames_.ImageCount);
        return {};
    }

    // Remakes the swapchain at the window's present pixel size and returns false, changing
    // nothing, while that size is zero, as it can be for a minimised window. The surface format
    // isn't chosen again, so is_bgra_ and can_read_back_ stay valid.
    bool rebuild_swapchain(SDL_Window* window) {
        int width = 0, height = 0;
        SDL_Vulkan_GetDrawableSize(window, &width, &height);
        if (width <= 0 || height <= 0) return false;
        ImGui_ImplVulkan_SetMinImageCount(min_image_count);
        ImGui_ImplVulkanH_CreateOrResizeWindow(instance_, gpu_, device_, &frames_, queue_family_, nullptr,
                                               width, height, min_image_count);
        frames_.FrameIndex = 0;
        needs_rebuild_ = false;
        // The rebuild waited for the device to go idle.
        frames_in_flight_.all_finished();
        // The number of images may differ after a rebuild, and the slots have to match it before
        // the next submit.
        frames_in_flight_.reset_slots(frames_.ImageCount);
        return true;
    }

    // Borrows the command pool and buffer of a frame that hasn't been drawn yet; render resets
    // that pool before it records there. The ImGui renderer must be initialised already.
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
        // The submit has no fence, so this is the wait for the copy. The upload objects destroyed
        // next are still in use until it returns.
        vkDeviceWaitIdle(device_);
        ImGui_ImplVulkan_DestroyFontUploadObjects();
        return {};
    }

    // Where a frame's pixels are copied after it is drawn.
    struct ReadBack {
        VkBuffer buffer;
        std::uint32_t width, height;
        bool recorded = false;
    };

    // Records and submits one frame, without presenting it. With read_back set, a copy of the
    // finished image is added to the same command buffer. Success with frame_pending_ still false
    // means that no image could be acquired and nothing was submitted.
    tn::Result<void, std::string> render(ImDrawData* data, ReadBack* read_back) {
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
        // The image acquired may still have its previous frame running on the GPU, and that frame
        // uses the same command buffer and fence. Its end also lets textures retire that were
        // waiting for it.
        vkWaitForFences(device_, 1, &frame.Fence, VK_TRUE, no_timeout);
        frames_in_flight_.slot_finished(frames_.FrameIndex);
        retire_finished();
        // Reset only after the early returns above. A fence reset without a submit to follow would
        // never be signalled, and the next wait on this slot would hang.
        vkResetFences(device_, 1, &frame.Fence);
        vkResetCommandPool(device_, frame.CommandPool, 0);
        VkCommandBufferBeginInfo begin{};
        begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(frame.CommandBuffer, &begin);
        const ImVec4 background = ImGui::GetStyle().Colors[ImGuiCol_WindowBg];
        VkClearValue clear{};
        // The cleared area takes the window background of the current style, always with full
        // opacity.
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
        // The buffer was sized for the width and height in read_back, so an image of another size
        // must not be copied into it.
        if (read_back != nullptr && read_back->width == static_cast<std::uint32_t>(frames_.Width) &&
            read_back->height == static_cast<std::uint32_t>(frames_.Height)) {
            record_copy(frame, *read_back);
            read_back->recorded = true;
        }
        vkEndCommandBuffer(frame.CommandBuffer);
        // Only writing colours has to wait for the acquired image; earlier stages such as vertex
        // work may start before it is available.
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
        // Counted after the submit succeeded, so a frame that never reached the GPU can't hold
        // textures back.
        frames_in_flight_.submitted(frames_.FrameIndex);
        frame_pending_ = true;
        return {};
    }

    // The drawn image into the buffer, and back to presenting.
    void record_copy(ImGui_ImplVulkanH_Frame& frame, const ReadBack& read_back) {
        VkImageMemoryBarrier to_copy{};
        to_copy.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
        to_copy.srcAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
        to_copy.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
        to_copy.oldLayout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
        to_copy.newLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
        to_copy.srcQueueFamilyIndex = to_copy.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        to_copy.image = frame.Backbuffer;
        to_copy.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        vkCmdPipelineBarrier(frame.CommandBuffer, VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT,
                             VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr, 0, nullptr, 1, &to_copy);
        // Row length and image height stay zero, which tells Vulkan that rows follow each other
        // without padding; draw_to_pixels relies on that when it copies the buffer in one piece.
        VkBufferImageCopy region{};
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {read_back.width, read_back.height, 1};
        vkCmdCopyImageToBuffer(frame.CommandBuffer, frame.Backbuffer, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                               read_back.buffer, 1, &region);
        VkImageMemoryBarrier to_present = to_copy;
        to_present.srcAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
        // Nothing later in this command buffer reads the image; the semaphore that present waits
        // on takes care of the rest.
        to_present.dstAccessMask = 0;
        to_present.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
        to_present.newLayout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
        // Waiting for the fence shows that the copy is done, but it takes this barrier to make the
        // written bytes visible to the host's read.
        VkBufferMemoryBarrier to_host{};
        to_host.sType = VK_STRUCTURE_TYPE_BUFFER_MEMORY_BARRIER;
        to_host.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        to_host.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
        to_host.srcQueueFamilyIndex = to_host.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        to_host.buffer = read_back.buffer;
        to_host.size = VK_WHOLE_SIZE;
        vkCmdPipelineBarrier(frame.CommandBuffer, VK_PIPELINE_STAGE_TRANSFER_BIT,
                             VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT | VK_PIPELINE_STAGE_HOST_BIT, 0, 0, nullptr,
                             1, &to_host, 1, &to_present);
    }

    // Waits until this frame, and every frame before it, has finished.
    void wait_for(std::uint64_t frame) {
        const std::size_t slot = frames_in_flight_.slot_of(frame);
        if (slot < frames_in_flight_.slots()) {
            vkWaitForFences(device_, 1, &frames_.Frames[slot].Fence, VK_TRUE, no_timeout);
            frames_in_flight_.slot_finished(slot);
            return;
        }
        vkQueueWaitIdle(queue_);
        frames_in_flight_.all_finished();
    }

    // A buffer that the host can read and write, kept and grown as needed.
    struct HostBuffer {
        VkBuffer buffer = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        VkDeviceSize size = 0;
    };

    // The handles behind one texture id. Null members are allowed: they mark parts not yet made,
    // and destroy skips them.
    struct Texture {
        VkImage image = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        VkImageView view = VK_NULL_HANDLE;
        VkDescriptorSet set = VK_NULL_HANDLE;
    };

    // Reuses the buffer when it is large enough: one of 2000000 bytes also serves a request for
    // 1920000, and a larger request replaces it. The old contents aren't kept, and the GPU must
    // have finished with the buffer, since it may be destroyed here. A given buffer should be
    // asked for with the same usage each time, as reuse doesn't compare it.
    bool make_buffer(VkDeviceSize size, VkBufferUsageFlags usage, HostBuffer& buffer) {
        if (buffer.buffer != VK_NULL_HANDLE && buffer.size >= size) return true;
        destroy(buffer);
        if (!make_host_buffer(device_, size, usage, buffer.buffer, buffer.memory)) {
            destroy(buffer);
            return false;
        }
        buffer.size = size;
        return true;
    }

    // The handles are copied over even on failure, so that create_texture can pass a half-made
    // image to destroy.
    bool make_image(std::uint32_t width, std::uint32_t height, Texture& texture) {
        DeviceImage made;
        const bool is_made =
            make_device_image(device_, VK_FORMAT_R8G8B8A8_UNORM, width, height,
                              VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT, made);
        texture.image = made.image;
        texture.memory = made.memory;
        texture.view = made.view;
        return is_made;
    }

    // Copies the pixels into the image through the staging buffer, and waits for the copy:
    // figures arrive a few at a time, and the next frame draws them.
    bool upload(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
                VkImage image) {
        const VkDeviceSize bytes = VkDeviceSize{width} * height * 4;
        // The span must hold exactly four bytes per pixel, 40000 for 100 by 100; otherwise the
        // copy below would run past the pixels or leave part of the image unfilled.
        if (rgba.size() != bytes || !make_buffer(bytes, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, staging_))
            return false;
        // Made at the first upload and then kept. It is separate from the frames' pools, so
        // resetting it doesn't touch a frame's commands.
        if (upload_pool_ == VK_NULL_HANDLE) {
            VkCommandPoolCreateInfo pool{};
            pool.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
            pool.queueFamilyIndex = queue_family_;
            if (vkCreateCommandPool(device_, &pool, nullptr, &upload_pool_) != VK_SUCCESS) {
                upload_pool_ = VK_NULL_HANDLE;
                return false;
            }
        }
        // The staging buffer may still feed the previous upload until the queue is idle.
        vkQueueWaitIdle(queue_);
        // An idle queue means that the frames have ended too, so textures let go earlier can be
        // destroyed at the next retire_finished.
        frames_in_flight_.all_finished();
        void* mapped = nullptr;
        if (vkMapMemory(device_, staging_.memory, 0, bytes, 0, &mapped) != VK_SUCCESS) return false;
        std::memcpy(mapped, rgba.data(), rgba.size());
        vkUnmapMemory(device_, staging_.memory);
        vkResetCommandPool(device_, upload_pool_, 0);
        VkCommandBufferAllocateInfo allocate{};
        allocate.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
        allocate.commandPool = upload_pool_;
        allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        allocate.commandBufferCount = 1;
        VkCommandBuffer commands = VK_NULL_HANDLE;
        if (vkAllocateCommandBuffers(device_, &allocate, &commands) != VK_SUCCESS) return false;
        VkCommandBufferBeginInfo begin{};
        begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(commands, &begin);
        VkImageMemoryBarrier to_copy{};
        to_copy.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER;
        to_copy.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        // The new image holds nothing worth keeping, and this old layout allows its contents to be
        // dropped.
        to_copy.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
        to_copy.newLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
        to_copy.srcQueueFamilyIndex = to_copy.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        to_copy.image = image;
        to_copy.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_HOST_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0,
                             nullptr, 0, nullptr, 1, &to_copy);
        VkBufferImageCopy region{};
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {width, height, 1};
        vkCmdCopyBufferToImage(commands, staging_.buffer, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                               &region);
        VkImageMemoryBarrier to_read = to_copy;
        to_read.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
        to_read.dstAccessMask = VK_ACCESS_SHADER_READ_BIT;
        to_read.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
        // The same layout that create_texture names when it registers the view; the two have to
        // agree.
        to_read.newLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
        vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                             0, 0, nullptr, 0, nullptr, 1, &to_read);
        vkEndCommandBuffer(commands);
        VkSubmitInfo submit{};
        submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
        submit.commandBufferCount = 1;
        submit.pCommandBuffers = &commands;
        // A failed submit is remembered instead of returned at once, so the command buffer is
        // still freed below.
        const bool submitted = vkQueueSubmit(queue_, 1, &submit, VK_NULL_HANDLE) == VK_SUCCESS;
        vkQueueWaitIdle(queue_);
        vkFreeCommandBuffers(device_, upload_pool_, 1, &commands);
        return submitted;
    }

    // Destroys the retired textures that no unfinished frame can still use. Call it after
    // frames_in_flight_ has been told of finished frames, as that is what it goes by.
    void retire_finished() {
        retired_.release_finished(frames_in_flight_, [&](Texture& texture) { destroy(texture); });
    }

    // Goes from user to used: the set refers to the view, the view to the image, and the image is
    // bound to the memory. Clearing the struct at the end makes a second call harmless. The GPU
    // must no longer be using the texture.
    void destroy(Texture& texture) {
        if (texture.set != VK_NULL_HANDLE) ImGui_ImplVulkan_RemoveTexture(texture.set);
        if (texture.view != VK_NULL_HANDLE) vkDestroyImageView(device_, texture.view, nullptr);
        if (texture.image != VK_NULL_HANDLE) vkDestroyImage(device_, texture.image, nullptr);
        if (texture.memory != VK_NULL_HANDLE) vkFreeMemory(device_, texture.memory, nullptr);
        texture = Texture{};
    }

    void destroy(HostBuffer& buffer) {
        if (buffer.buffer != VK_NULL_HANDLE) vkDestroyBuffer(device_, buffer.buffer, nullptr);
        if (buffer.memory != VK_NULL_HANDLE) vkFreeMemory(device_, buffer.memory, nullptr);
        buffer = HostBuffer{};
    }

    // Shows the image that render just submitted, and does nothing if render skipped the frame.
    // The presentation waits for the semaphore that render signals, so an image isn't shown before
    // it is drawn.
    tn::Result<void, std::string> present() {
        if (!frame_pending_) return {};
        // Cleared before the call, so the same image isn't presented twice even when presenting
        // fails.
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
        // The next frame takes the next pair of semaphores: with three images the index runs 0, 1,
        // 2, 0. It moves on only here, because render and present must use the same pair for one
        // frame.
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
    // ImGui's record of the swapchain: its images, framebuffers, fences, command pools and
    // semaphores. FrameIndex is the acquired image and SemaphoreIndex the pair in use; the two
    // advance independently.
    ImGui_ImplVulkanH_Window frames_;
    VkCommandPool upload_pool_ = VK_NULL_HANDLE;
    VulkanWarmUp warm_up_;
    // staging_ carries pixels to the GPU in upload and read_back_ brings them back in
    // draw_to_pixels. Both grow on demand and are kept until stop.
    HostBuffer staging_, read_back_;
    // Textures in use, by the id given out. One that is freed moves from here to retired_, so each
    // texture has a single owner.
    std::unordered_map<void*, Texture> textures_;
    FramesInFlight frames_in_flight_;
    Retired<Texture> retired_;
    bool is_bgra_ = false, can_read_back_ = false;
    bool has_swapchain_ = false, needs_rebuild_ = false, frame_pending_ = false;
    bool platform_started_ = false, renderer_started_ = false;
};

}  // namespace

// Makes no Vulkan call yet; that starts with prepare. The caller owns the backend, and destroying
// it runs stop.
std::unique_ptr<RendererBackend> make_vulkan_backend() {
    return std::make_unique<VulkanBackend>();
}

}  // namespace torven
