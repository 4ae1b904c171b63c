// The Vulkan objects that the renderer and its warm-up both make: a buffer in memory the host
// writes, and a two-dimensional image with its memory and view. Each handle that could not be
// made is left null, the ones made before it kept for the caller to destroy.
#pragma once
#include <vulkan/vulkan.h>

#include <cstdint>

namespace torven {

// A buffer of that size in host-visible, coherent memory, bound.
bool make_host_buffer(VkDevice device, VkDeviceSize size, VkBufferUsageFlags usage, VkBuffer& buffer,
                      VkDeviceMemory& memory);

struct DeviceImage {
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
};

// One level, one layer, one sample, optimal tiling, in device-local memory, with a view of its
// colour as it is.
bool make_device_image(VkDevice device, VkFormat format, std::uint32_t width, std::uint32_t height,
                       VkImageUsageFlags usage, DeviceImage& made);

}  // namespace torven
