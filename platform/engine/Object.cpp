/*
 * Gives each new object its own life token and the next id, counting from 1.
 */
#include "platform/engine/Object.h"

namespace engine {
namespace {
uint64_t nextId = 1;
}

Object::Object() : life_(std::make_shared<const char>('\0')), id_(nextId++) {}

Object::~Object() = default;

}  // namespace engine
