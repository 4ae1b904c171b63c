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
