#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the hierarchy itself.
// A transform owns its children's scene objects. World matrices are cached and invalidated down
// the subtree when anything above changes.
// Frame thread only (the world matrix cache is filled on read).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string_view>
#include <vector>

namespace platform
{
class SceneObject;
class Scene;

class Transform
{
public:
    explicit Transform(SceneObject& owner);
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& GetSceneObject() const { return *m_Owner; }

    // Local space (relative to the parent).
    const glm::vec3& LocalPosition() const { return m_LocalPosition; }
    void SetLocalPosition(const glm::vec3& position);
    const glm::quat& LocalRotation() const { return m_LocalRotation; }
    void SetLocalRotation(const glm::quat& rotation);
    // Euler angles in degrees (x, then y, then z), for code that thinks in angles.
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    const glm::vec3& LocalScale() const { return m_LocalScale; }
    void SetLocalScale(const glm::vec3& scale);

    // World space.
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& position);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& rotation);
    // The scale of the world matrix's axes (exact without shear).
    glm::vec3 LossyScale() const;

    const glm::mat4& LocalToWorld() const;
    glm::mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;

    // Hierarchy.
    Transform* Parent() const { return m_Parent; }
    size_t ChildCount() const { return m_Children.size(); }
    Transform& GetChild(size_t index) const;
    // Index among the parent's children (or among the scene's roots).
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;
    Transform* Find(std::string_view childName) const;
    // Moves the object under `parent` (null: to the root of its scene). With worldPositionStays the
    // world position, rotation and scale are kept; otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);

private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;

    void MarkWorldDirty();
    std::unique_ptr<SceneObject> Detach(SceneObject& child);
    void AttachChild(std::unique_ptr<SceneObject> child, size_t index);

    SceneObject* m_Owner;
    Transform* m_Parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> m_Children;

    glm::vec3 m_LocalPosition{0.0f};
    glm::quat m_LocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_LocalScale{1.0f};
    mutable glm::mat4 m_LocalToWorld{1.0f};
    mutable bool m_WorldDirty = true;
};
} // namespace platform
