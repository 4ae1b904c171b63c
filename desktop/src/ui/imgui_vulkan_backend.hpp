// What this program's copy of ImGui's Vulkan backend adds to the stock header:
// textures of our own, bound per draw command by their descriptor set.
#pragma once
#include <imgui_impl_vulkan.h>

#include <cstdint>

// A descriptor set that draws the image (in the given layout) with the backend's
// sampler; its handle is the texture's ImTextureID. VK_NULL_HANDLE when the pool is full.
VkDescriptorSet ImGui_ImplVulkan_AddTexture(VkImageView image_view, VkImageLayout image_layout);
// Frees the set; the caller makes sure that no frame in flight still uses it.
void ImGui_ImplVulkan_RemoveTexture(VkDescriptorSet descriptor_set);
// The index of a memory type with these properties among the allowed ones, or 0xFFFFFFFF.
std::uint32_t ImGui_ImplVulkan_FindMemoryType(VkMemoryPropertyFlags properties, std::uint32_t type_bits);
// Records into a render pass that the caller has begun (compatible with the backend's) the
// state of a frame's first draw (the pipeline, the font atlas' set, viewport, scissor and
// transform for a target of that size), then one draw of the three vertices and indices in the
// two buffers.
void ImGui_ImplVulkan_RecordFontDraw(VkCommandBuffer command_buffer, VkBuffer vertices, VkBuffer indices,
                                     std::uint32_t width, std::uint32_t height);
// The render pass of the backend's window: one colour attachment of the format, cleared at the
// start or not, stored, in that layout at the end. Passes that differ only in those stay
// compatible with the window's pipeline.
VkResult ImGui_ImplVulkanH_CreateRenderPass(VkDevice device, VkFormat format, bool clear,
                                            VkImageLayout final_layout,
                                            const VkAllocationCallbacks* allocator,
                                            VkRenderPass* render_pass);
