#pragma once
// A named node of a scene: a transform, an active flag and components. Scene objects are owned by
// their parent's transform, or by their scene when they are roots; code outside keeps Ref<T>.
//
// Activation: an object is active in the hierarchy when it and all its ancestors are active. When
// that changes, the subtree's components get OnCreate/OnEnable (pre-order: an object, its
// components in the order they were added, then its children) or OnDisable (same order).
// Destruction is deferred to the end of the frame; the tree may be changed freely from hooks.
// Frame thread only.

#include "platform/device/Assert.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform
{
class Scene;

class SceneObject final : public Object
{
public:
    // Creates an active object at the root of the scene being built (or the active scene), or under
    // `parent`, keeping local values zero / identity.
    static SceneObject& Create(std::string name = "SceneObject", Transform* parent = nullptr);

    // Clones a template hierarchy: every object and every component's configuration; references
    // that point inside the template are rebound to the copies. The copy is placed under `parent`
    // (or at the root of the current scene) with the template's local values, then activated.
    static SceneObject& Clone(const SceneObject& original, Transform* parent = nullptr);
    // Clones the component's whole object and returns the copy's matching component.
    template <class T> static T& Clone(const T& component, Transform* parent = nullptr);

    // Requests destruction of an object (with its subtree) or of one component, at the end of the
    // frame. Destroying twice is harmless.
    static void Destroy(Object& target);

    ~SceneObject() override;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    Transform& GetTransform() { return m_Transform; }
    const Transform& GetTransform() const { return m_Transform; }

    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    void SetActive(bool active);

    // Render layer 0–31, tested against camera culling masks.
    uint32_t Layer() const { return m_Layer; }
    void SetLayer(uint32_t layer);

    Scene* GetScene() const { return m_Scene; }
    // Moves this root object to the scene that survives scene loads (a child is first detached).
    void KeepAcrossSceneLoads();

    template <class T, class... Args> T& AddComponent(Args&&... args);
    template <class T> T* GetComponent() const;
    template <class T> void GetComponents(std::vector<T*>& out) const;
    // Searches this object, then its descendants depth-first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Searches this object, then its ancestors.
    template <class T> T* GetComponentInParent() const;

    size_t ComponentCount() const { return m_Components.size(); }
    Component& GetComponentAt(size_t index) const { return *m_Components[index].Instance; }

private:
    friend class Transform;
    friend class Scene;
    friend class Engine;
    friend class Component;

    using Cloner = std::unique_ptr<Component> (*)(const Component&);
    struct Attached
    {
        std::unique_ptr<Component> Instance;
        Cloner Copy;
    };

    explicit SceneObject(std::string name);
    Component& Attach(std::unique_ptr<Component> component, Cloner copy);
    static std::unique_ptr<SceneObject> CopyHierarchy(const SceneObject& original);
    void PlaceInScene(Scene* scene);
    void RefreshActiveInHierarchy();
    void ActivateSubtree();
    void DeactivateSubtree();
    void RemoveDestroyedComponents();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    std::string m_Name;
    Transform m_Transform{*this};
    std::vector<Attached> m_Components;
    Scene* m_Scene = nullptr;
    uint32_t m_Layer = 0;
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = false;
};

template <class T, class... Args> T& SceneObject::AddComponent(Args&&... args)
{
    static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from platform::Component");
    Cloner copy = nullptr;
    if constexpr (std::is_copy_constructible_v<T>)
        copy = [](const Component& original) -> std::unique_ptr<Component>
        { return std::make_unique<T>(static_cast<const T&>(original)); };
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T&>(Attach(std::move(component), copy));
}

template <class T> T* SceneObject::GetComponent() const
{
    for (const auto& attached : m_Components)
        if (auto* found = dynamic_cast<T*>(attached.Instance.get());
            found && !attached.Instance->m_DestroyQueued)
            return found;
    return nullptr;
}

template <class T> void SceneObject::GetComponents(std::vector<T*>& out) const
{
    for (const auto& attached : m_Components)
        if (auto* found = dynamic_cast<T*>(attached.Instance.get());
            found && !attached.Instance->m_DestroyQueued)
            out.push_back(found);
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const
{
    if (!includeInactive && !m_ActiveInHierarchy)
        return;
    GetComponents(out);
    if (firstOnly && !out.empty())
        return;
    for (size_t i = 0; i < m_Transform.ChildCount(); ++i)
    {
        m_Transform.GetChild(i).GetSceneObject().CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty())
            return;
    }
}

template <class T> T* SceneObject::GetComponentInChildren(bool includeInactive) const
{
    std::vector<T*> found;
    CollectInChildren(found, includeInactive, true);
    return found.empty() ? nullptr : found.front();
}

template <class T> std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> found;
    CollectInChildren(found, includeInactive, false);
    return found;
}

template <class T> T* SceneObject::GetComponentInParent() const
{
    for (const Transform* at = &m_Transform; at; at = at->Parent())
        if (auto* found = at->GetSceneObject().GetComponent<T>())
            return found;
    return nullptr;
}

template <class T> T& SceneObject::Clone(const T& component, Transform* parent)
{
    const SceneObject& original = component.GetSceneObject();
    size_t index = 0;
    while (index < original.m_Components.size() && original.m_Components[index].Instance.get() != &component)
        ++index;
    PD_ASSERT(index < original.m_Components.size(), "Clone: the component is not attached to an object");
    SceneObject& copy = Clone(original, parent);
    return static_cast<T&>(*copy.m_Components[index].Instance);
}

template <class T> T* Component::GetComponent() const
{
    return GetSceneObject().GetComponent<T>();
}
} // namespace platform
