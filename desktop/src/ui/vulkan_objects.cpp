// Memory types come from the backend's lookup, which the renderer's own buffers use too.
#include "ui/vulkan_objects.hpp"

#include "ui/imgui_vulkan_backend.hpp"

namespace torven {

namespace {

// Makes Vulkan buffers and images together with the memory behind them. Both makers follow the
// same path: create the object, ask what memory it needs, allocate that through one shared helper,
// and bind it at offset 0, as each object has an allocation of its own. A failure stops at that
// step and returns false without undoing the earlier ones, so the caller destroys whatever handles
// are set. The value below is what the backend's lookup result is compared with to tell that no
// type fits.
constexpr std::uint32_t no_memory_type = 0xFFFFFFFF;

// The bits in memoryTypeBits say which memory types the object accepts: 0b110 allows types 1 and
// 2. The lookup has to satisfy both these and the wanted flags.
bool allocate_memory_for(VkDevice device, const VkMemoryRequirements& needs, VkMemoryPropertyFlags flags,
                         VkDeviceMemory& memory) {
    const std::uint32_t type = ImGui_ImplVulkan_FindMemoryType(flags, needs.memoryTypeBits);
    // The handle is not written on this path, so it ends null only if the caller passed it in
    // null.
    if (type == no_memory_type) return false;
    VkMemoryAllocateInfo allocate{};
    allocate.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    // The size comes from the requirements, which may be larger than the size asked for.
    allocate.allocationSize = needs.size;
    allocate.memoryTypeIndex = type;
    if (vkAllocateMemory(device, &allocate, nullptr, &memory) == VK_SUCCESS) return true;
    memory = VK_NULL_HANDLE;
    return false;
}

}  // namespace

bool make_host_buffer(VkDevice device, VkDeviceSize size, VkBufferUsageFlags usage, VkBuffer& buffer,
                      VkDeviceMemory& memory) {
    VkBufferCreateInfo create{};
    create.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    create.size = size;
    create.usage = usage;
    create.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    if (vkCreateBuffer(device, &create, nullptr, &buffer) != VK_SUCCESS) {
        buffer = VK_NULL_HANDLE;
        return false;
    }
    VkMemoryRequirements needs;
    vkGetBufferMemoryRequirements(device, buffer, &needs);
    // The && keeps the bind from running without memory. Coherent memory lets the host write
    // without flushing.
    return allocate_memory_for(device, needs,
                               VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT,
                               memory) &&
           vkBindBufferMemory(device, buffer, memory, 0) == VK_SUCCESS;
}

bool make_device_image(VkDevice device, VkFormat format, std::uint32_t width, std::uint32_t height,
                       VkImageUsageFlags usage, DeviceImage& made) {
    VkImageCreateInfo create{};
    create.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO;
    create.imageType = VK_IMAGE_TYPE_2D;
    create.format = format;
    create.extent = {width, height, 1};
    create.mipLevels = 1;
    create.arrayLayers = 1;
    create.samples = VK_SAMPLE_COUNT_1_BIT;
    create.tiling = VK_IMAGE_TILING_OPTIMAL;
    create.usage = usage;
    create.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    create.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    if (vkCreateImage(device, &create, nullptr, &made.image) != VK_SUCCESS) {
        made.image = VK_NULL_HANDLE;
        return false;
    }
    VkMemoryRequirements needs;
    vkGetImageMemoryRequirements(device, made.image, &needs);
    if (!allocate_memory_for(device, needs, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, made.memory) ||
        vkBindImageMemory(device, made.image, made.memory, 0) != VK_SUCCESS)
        return false;
    // The view comes last because the image must have its memory bound before a view of it is
    // created.
    VkImageViewCreateInfo view{};
    view.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO;
    view.image = made.image;
    view.viewType = VK_IMAGE_VIEW_TYPE_2D;
    view.format = format;
    view.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    if (vkCreateImageView(device, &view, nullptr, &made.view) == VK_SUCCESS) return true;
    made.view = VK_NULL_HANDLE;
    return false;
}

}  // namespace torven
