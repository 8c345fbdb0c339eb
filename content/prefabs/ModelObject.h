#pragma once
#include <string_view>

#include "content/models/Models.h"
#include "engine/core/GameObject.h"

// Turns a model of the library into a hierarchy of objects with meshes: one child object a part
// (named after the part), vehicles with their wheel model under each wheel mount.
GameObject* SpawnModel(const Model& model, Transform* parent = nullptr);
// Null (and a log line) for an unknown model name.
GameObject* SpawnModel(std::string_view modelName, Transform* parent = nullptr);
// Adds a mesh with a material to an object.
void AttachMesh(GameObject* go, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
