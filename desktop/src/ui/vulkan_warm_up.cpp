// The image is a few pixels of the window's format: the shaders are compiled for the format
// they write, the blending and the texture they read, not for the size. The render pass is the
// window's but for its clear and its last layout, which keeps the two compatible for the one
// pipeline.
#include "ui/vulkan_warm_up.hpp"

#include <imgui.h>

#include <array>
#include <cstring>
#include <span>

#include "ui/imgui_vulkan_backend.hpp"
#include "ui/vulkan_objects.hpp"

namespace torven {

namespace {

// Records and submits one small draw, and keeps every object it used until destroy. submit makes
// the command pool and buffer, then record builds the render pass, image, framebuffer and filled
// buffers, in that order, and writes the commands. The handles live in the object because the
// queue may still be using them after submit returns. When a step fails, the handles made so far
// stay set, so destroy is needed after a false result too. Call submit once before each destroy,
// since a second one would overwrite handles still in use.
constexpr std::uint32_t warm_up_side = 4;

// A buffer that the host fills once.
bool make_filled_buffer(VkDevice device, std::span<const std::byte> bytes, VkBufferUsageFlags usage,
                        VkBuffer& buffer, VkDeviceMemory& memory) {
    void* mapped = nullptr;
    // On failure the buffer and memory may already be set; they are the object's fields, so
    // destroy releases them.
    if (!make_host_buffer(device, bytes.size(), usage, buffer, memory) ||
        vkMapMemory(device, memory, 0, bytes.size(), 0, &mapped) != VK_SUCCESS)
        return false;
    // The memory is coherent, so no flush is needed, and the later queue submission makes these
    // writes visible to the device.
    std::memcpy(mapped, bytes.data(), bytes.size());
    vkUnmapMemory(device, memory);
    return true;
}

}  // namespace

bool VulkanWarmUp::submit(VkDevice device, VkQueue queue, std::uint32_t queue_family, VkFormat format) {
    VkCommandPoolCreateInfo pool{};
    pool.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
    pool.queueFamilyIndex = queue_family;
    if (vkCreateCommandPool(device, &pool, nullptr, &pool_) != VK_SUCCESS) {
        pool_ = VK_NULL_HANDLE;
        return false;
    }
    VkCommandBufferAllocateInfo allocate{};
    allocate.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
    allocate.commandPool = pool_;
    allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocate.commandBufferCount = 1;
    if (vkAllocateCommandBuffers(device, &allocate, &commands_) != VK_SUCCESS) {
        commands_ = VK_NULL_HANDLE;
        return false;
    }
    // Recording writes into commands_, so the pool and the command buffer have to exist first.
    if (!record(device, format)) return false;
    VkSubmitInfo submit{};
    submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &commands_;
    // Without a fence nothing signals that the draw has finished, so only an idle device or queue
    // tells when the objects can go.
    return vkQueueSubmit(queue, 1, &submit, VK_NULL_HANDLE) == VK_SUCCESS;
}

bool VulkanWarmUp::record(VkDevice device, VkFormat format) {
    // The image is not presented, so the pass leaves it in the colour attachment layout.
    if (ImGui_ImplVulkanH_CreateRenderPass(device, format, false, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                                           nullptr, &render_pass_) != VK_SUCCESS) {
        render_pass_ = VK_NULL_HANDLE;
        return false;
    }
    if (!make_device_image(device, format, warm_up_side, warm_up_side, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT,
                           image_))
        return false;
    VkFramebufferCreateInfo framebuffer{};
    framebuffer.sType = VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO;
    framebuffer.renderPass = render_pass_;
    framebuffer.attachmentCount = 1;
    // Points at the view just made, so the image has to come before the framebuffer, whose size
    // must not exceed the image's.
    framebuffer.pAttachments = &image_.view;
    framebuffer.width = framebuffer.height = warm_up_side;
    framebuffer.layers = 1;
    if (vkCreateFramebuffer(device, &framebuffer, nullptr, &framebuffer_) != VK_SUCCESS) {
        framebuffer_ = VK_NULL_HANDLE;
        return false;
    }

    // A triangle over the image, in the atlas' white texel, as every fill of a frame is drawn.
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    // Legs of 8 cover the 4 by 4 image with one triangle: its long edge is x + y = 8, which just
    // touches the far corner (4, 4), and the last pixel's centre (3.5, 3.5) lies inside.
    constexpr float far = 2 * warm_up_side;
    const std::array<ImDrawVert, 3> corners = {ImDrawVert{{0, 0}, white, IM_COL32_WHITE},
                                               ImDrawVert{{far, 0}, white, IM_COL32_WHITE},
                                               ImDrawVert{{0, far}, white, IM_COL32_WHITE}};
    const std::array<ImDrawIdx, 3> order = {0, 1, 2};
    // The arrays are locals, but their bytes are copied into the mapped memory before the call
    // returns, so the draw does not depend on them.
    if (!make_filled_buffer(device, std::as_bytes(std::span(corners)), VK_BUFFER_USAGE_VERTEX_BUFFER_BIT,
                            vertices_, vertex_memory_) ||
        !make_filled_buffer(device, std::as_bytes(std::span(order)), VK_BUFFER_USAGE_INDEX_BUFFER_BIT,
                            indices_, index_memory_))
        return false;

    VkCommandBufferBeginInfo begin{};
    begin.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    if (vkBeginCommandBuffer(commands_, &begin) != VK_SUCCESS) return false;
    // No clear values are given, so a render pass that clears its attachment would need them added
    // here.
    VkRenderPassBeginInfo pass_begin{};
    pass_begin.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    pass_begin.renderPass = render_pass_;
    pass_begin.framebuffer = framebuffer_;
    pass_begin.renderArea.extent = {warm_up_side, warm_up_side};
    vkCmdBeginRenderPass(commands_, &pass_begin, VK_SUBPASS_CONTENTS_INLINE);
    ImGui_ImplVulkan_RecordFontDraw(commands_, vertices_, indices_, warm_up_side, warm_up_side);
    vkCmdEndRenderPass(commands_);
    // The vkCmd calls return no result; an error while recording is reported here.
    return vkEndCommandBuffer(commands_) == VK_SUCCESS;
}

// The null checks let this run after a submit that stopped halfway. The reset at the end empties
// the handles, so a second call destroys nothing and the object can be submitted again.
void VulkanWarmUp::destroy(VkDevice device) {
    if (device == VK_NULL_HANDLE) return;
    if (pool_ != VK_NULL_HANDLE) vkDestroyCommandPool(device, pool_, nullptr);  // its buffer too
    // Users go before what they use: the framebuffer before the view, the view before the image,
    // the image before its memory.
    if (framebuffer_ != VK_NULL_HANDLE) vkDestroyFramebuffer(device, framebuffer_, nullptr);
    if (image_.view != VK_NULL_HANDLE) vkDestroyImageView(device, image_.view, nullptr);
    if (image_.image != VK_NULL_HANDLE) vkDestroyImage(device, image_.image, nullptr);
    if (image_.memory != VK_NULL_HANDLE) vkFreeMemory(device, image_.memory, nullptr);
    if (render_pass_ != VK_NULL_HANDLE) vkDestroyRenderPass(device, render_pass_, nullptr);
    for (VkBuffer buffer : {vertices_, indices_})
        if (buffer != VK_NULL_HANDLE) vkDestroyBuffer(device, buffer, nullptr);
    for (VkDeviceMemory memory : {vertex_memory_, index_memory_})
        if (memory != VK_NULL_HANDLE) vkFreeMemory(device, memory, nullptr);
    *this = VulkanWarmUp{};
}

}  // namespace torven
