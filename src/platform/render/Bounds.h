#pragma once
// An axis-aligned box given by its centre and extents (half sizes), as sprite and renderer bounds
// are reported.
// A plain value: copy it freely; one thread at a time per instance.

#include <glm/glm.hpp>

namespace platform
{
struct Bounds
{
    glm::vec3 Center{0.0f};
    glm::vec3 Extents{0.0f};

    Bounds() = default;
    Bounds(const glm::vec3& center, const glm::vec3& size) : Center(center), Extents(size * 0.5f) {}
    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max)
    {
        return Bounds((min + max) * 0.5f, max - min);
    }

    glm::vec3 Min() const { return Center - Extents; }
    glm::vec3 Max() const { return Center + Extents; }
    glm::vec3 Size() const { return Extents * 2.0f; }
    void Encapsulate(const glm::vec3& point)
    {
        *this = FromMinMax(glm::min(Min(), point), glm::max(Max(), point));
    }
};
} // namespace platform
