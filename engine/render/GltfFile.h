#pragma once
// What the glTF readers (SkinnedModel, Mesh::FromGlb) share: parsing a .glb
// held in memory with tinygltf, a node's local matrix and an accessor's
// elements read with every bound checked (the files are data: a broken one
// must give an error, never a read past a buffer).
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_INCLUDE_JSON
#include <nlohmann/json.hpp>
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

namespace engine::gltf {

// Parses a glTF binary; false with `error` set when it is not one.
bool Parse(const std::vector<unsigned char>& bytes, tinygltf::Model& out, std::string& error);
glm::mat4 LocalMatrix(const tinygltf::Node& n);
// An accessor's elements as floats (normalised integers scaled to 0..1, plain
// integers as they are), `components` per element; false when it does not fit.
bool ReadAccessor(const tinygltf::Model& m, int index, int components, std::vector<float>& out, std::string& error);
// Every node's parent (-1 for a root); false when the children lists do not make a tree.
bool Parents(const tinygltf::Model& m, std::vector<int>& parent, std::string& error);

}  // namespace engine::gltf
