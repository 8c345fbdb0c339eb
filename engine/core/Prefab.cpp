/*
 * Holds a name and builder in one shared, immutable definition, so copies of a prefab are cheap
 * and compare equal.
 */
#include "engine/core/Prefab.h"

#include "engine/core/GameObject.h"

Prefab::Prefab(std::string name, Builder builder)
    : def_(std::make_shared<const Def>(Def{std::move(name), std::move(builder)})) {}

const std::string& Prefab::name() const {
    // Static, so the returned reference stays valid for an invalid prefab too.
    static const std::string empty;
    return def_ ? def_->name : empty;
}

void Prefab::Build(GameObject& root) const {
    if (def_ && def_->builder) def_->builder(root);
}
