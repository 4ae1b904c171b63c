// One draw of the window's pipeline, made before the first frame into a small image of its
// own. A software Vulkan compiles a pipeline's shaders for the state of their first draw, on
// its queue's thread, once that draw is submitted: submitted as soon as the pipeline and the
// font atlas exist, the compiling runs while the first frame is being made instead of after
// it is submitted. To a GPU it is a draw of a few pixels. Nothing waits for it.
#pragma once
#include <vulkan/vulkan.h>

#include <cstdint>

#include "ui/vulkan_objects.hpp"

namespace torven {

class VulkanWarmUp {
  public:
    // The draw into an image of the window's format, with the backend's pipeline and the font
    // atlas (both made already). False when an object could not be made; the first frame then
    // compiles the shaders itself, as it would have without.
    bool submit(VkDevice device, VkQueue queue, std::uint32_t queue_family, VkFormat format);
    // Once the device is idle.
    void destroy(VkDevice device);

  private:
    bool record(VkDevice device, VkFormat format);

    VkRenderPass render_pass_ = VK_NULL_HANDLE;
    DeviceImage image_;
    VkFramebuffer framebuffer_ = VK_NULL_HANDLE;
    VkBuffer vertices_ = VK_NULL_HANDLE, indices_ = VK_NULL_HANDLE;
    VkDeviceMemory vertex_memory_ = VK_NULL_HANDLE, index_memory_ = VK_NULL_HANDLE;
    VkCommandPool pool_ = VK_NULL_HANDLE;
    VkCommandBuffer commands_ = VK_NULL_HANDLE;
};

}  // namespace torven
