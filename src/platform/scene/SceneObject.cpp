/*
 * Creates, clones, activates and destroys the nodes of a scene tree. Creation and cloning follow
 * the same path: the object is given to a parent transform or a scene, its scene pointer is set,
 * and RefreshActiveInHierarchy then works out the active flags and runs component hooks. Hooks can
 * change the tree while it is being walked, so the walks check state again after each hook.
 * Destroy only marks and queues; the memory goes later, through the engine.
 */
#include "platform/scene/SceneObject.h"

#include "platform/device/Log.h"
#include "platform/scene/CloneContext.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FrameChanges.h"
#include "platform/scene/Scene.h"

namespace platform
{
SceneObject::SceneObject(std::string name) : m_Name(std::move(name)) {}

SceneObject::~SceneObject() = default;

SceneObject& SceneObject::Create(std::string name, Transform* parent)
{
    // The constructor is private, so std::make_unique cannot reach it.
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
    // Taken before ownership moves on; the object stays at the same heap address, so the reference
    // remains good.
    SceneObject& object = *owned;
    if (parent)
    {
        parent->AttachChild(std::move(owned), static_cast<size_t>(-1));
        object.PlaceInScene(parent->GetSceneObject().GetScene());
    }
    else
    {
        Scene* scene = SceneManager::ActiveScene();
        scene->AttachRoot(std::move(owned), static_cast<size_t>(-1));
        object.PlaceInScene(scene);
    }
    object.RefreshActiveInHierarchy();
    return object;
}

// Builds the copy without a scene and with m_ActiveInHierarchy still false, so no enable or create
// hook is run from here. A CloneContext must be alive, since the active one is dereferenced at
// each level of the recursion.
std::unique_ptr<SceneObject> SceneObject::CopyHierarchy(const SceneObject& original)
{
    auto copy = std::unique_ptr<SceneObject>(new SceneObject(original.m_Name));
    CloneContext::Active()->MapObject(original, *copy);
    copy->m_ActiveSelf = original.m_ActiveSelf;
    copy->m_Layer = original.m_Layer;
    copy->m_Transform.m_LocalPosition = original.m_Transform.m_LocalPosition;
    copy->m_Transform.m_LocalRotation = original.m_Transform.m_LocalRotation;
    copy->m_Transform.m_LocalScale = original.m_Transform.m_LocalScale;
    for (const auto& attached : original.m_Components)
    {
        // Copy is null when AddComponent was given a type without a copy constructor.
        PD_ASSERT(attached.Copy != nullptr,
                  "Clone: a component of the template is not copyable; give it a copy constructor");
        auto component = attached.Copy(*attached.Instance);
        component->m_Owner = copy.get();
        // The order of components must match the template: Clone for a component finds its copy by
        // index, so the one at index 2 there has to be at index 2 here.
        copy->m_Components.push_back({std::move(component), attached.Copy});
    }
    for (const auto& child : original.m_Transform.m_Children)
        copy->m_Transform.AttachChild(CopyHierarchy(*child), static_cast<size_t>(-1));
    return copy;
}

SceneObject& SceneObject::Clone(const SceneObject& original, Transform* parent)
{
    std::unique_ptr<SceneObject> owned;
    {
        // The context must end before any hook runs: references made by hooks are not clones.
        CloneContext clone;
        owned = CopyHierarchy(original);
        clone.RemapReferences();
    }
    SceneObject& copy = *owned;
    if (parent)
    {
        parent->AttachChild(std::move(owned), static_cast<size_t>(-1));
        copy.PlaceInScene(parent->GetSceneObject().GetScene());
    }
    else
    {
        Scene* scene = SceneManager::ActiveScene();
        scene->AttachRoot(std::move(owned), static_cast<size_t>(-1));
        copy.PlaceInScene(scene);
    }
    // Comes last, so hooks see a copy that already has its parent, its scene and its remapped
    // references.
    copy.RefreshActiveInHierarchy();
    return copy;
}

void SceneObject::Destroy(Object& target)
{
    if (target.IsDestroyRequested())
        return;
    if (auto* object = dynamic_cast<SceneObject*>(&target))
    {
        // Mark the whole subtree so Refs and IsNullOrDestroyed answer at once.
        std::vector<SceneObject*> stack{object};
        while (!stack.empty())
        {
            SceneObject* at = stack.back();
            stack.pop_back();
            at->Life()->DestroyRequested = true;
            for (auto& attached : at->m_Components)
                attached.Instance->Life()->DestroyRequested = true;
            for (auto& child : at->m_Transform.m_Children)
                stack.push_back(child.get());
        }
    }
    else if (auto* component = dynamic_cast<Component*>(&target))
    {
        // From now on GetComponent passes over this component, and ActivateSubtree neither creates
        // nor enables it.
        component->m_DestroyQueued = true;
        component->Life()->DestroyRequested = true;
    }
    // For an object only the top of the subtree is queued, since its descendants are owned through
    // it.
    Engine::Current().QueueDestroy(target);
}

void SceneObject::SetActive(bool active)
{
    if (m_ActiveSelf == active)
        return;
    m_ActiveSelf = active;
    FrameChanges::Mark();
    // Under an inactive parent the hierarchy flag stays false whatever m_ActiveSelf says, so no
    // component is enabled.
    RefreshActiveInHierarchy();
}

void SceneObject::SetLayer(uint32_t layer)
{
    PD_ASSERT(layer < 32, "SceneObject::SetLayer: layers are 0-31");
    if (m_Layer != layer)
        FrameChanges::Mark();
    m_Layer = layer;
}

void SceneObject::KeepAcrossSceneLoads()
{
    Engine& engine = Engine::Current();
    Scene& persistent = engine.PersistentScene();
    if (m_Scene == &persistent && !m_Transform.Parent())
        return;
    if (m_Transform.Parent())
    {
        Log().warn("{}: KeepAcrossSceneLoads on a child object moves it to the root", m_Name);
        // Makes the object a root of m_Scene with its world placement kept; the Detach below
        // asserts that it is one.
        m_Transform.SetParent(nullptr, true);
    }
    auto owned = m_Scene->Detach(*this);
    persistent.AttachRoot(std::move(owned), static_cast<size_t>(-1));
    // Active flags need no refresh: a root with a scene depends only on its own m_ActiveSelf, and
    // that has not changed.
    PlaceInScene(&persistent);
}

Component& SceneObject::Attach(std::unique_ptr<Component> component, Cloner copy)
{
    // Refers to the component itself and not to its slot, so it survives m_Components growing,
    // even when a hook adds more components.
    Component& added = *component;
    added.m_Owner = this;
    m_Components.push_back({std::move(component), copy});
    if (m_ActiveInHierarchy)
    {
        added.RunCreate();
        // RunCreate may have disabled or destroyed the component, deactivated the object, or led
        // to the component being enabled already, so each condition is read afresh. On an inactive
        // object both hooks wait for ActivateSubtree.
        if (added.m_Enabled && m_ActiveInHierarchy && !added.m_Live && !added.m_DestroyQueued)
            added.RunEnable();
    }
    return added;
}

void SceneObject::PlaceInScene(Scene* scene)
{
    m_Scene = scene;
    for (auto& child : m_Transform.m_Children)
        child->PlaceInScene(scene);
}

void SceneObject::RefreshActiveInHierarchy()
{
    // Flags first, for the whole subtree, so every hook that runs below sees the final state.
    struct Flags
    {
        static void Set(SceneObject& object, bool parentActive)
        {
            // With a root on, its child off and a grandchild on, the results are true, false and
            // false: the grandchild's own flag cannot override the child's.
            object.m_ActiveInHierarchy = object.m_ActiveSelf && parentActive;
            for (auto& child : object.m_Transform.m_Children)
                Set(*child, object.m_ActiveInHierarchy);
        }
    };
    const Transform* parent = m_Transform.Parent();
    // A root counts as having an active parent only once it is in a scene, so PlaceInScene must
    // run before this.
    const bool parentActive = parent ? parent->GetSceneObject().m_ActiveInHierarchy : m_Scene != nullptr;
    Flags::Set(*this, parentActive);
    if (m_ActiveInHierarchy)
        ActivateSubtree();
    else
        DeactivateSubtree();
}

void SceneObject::ActivateSubtree()
{
    // Hooks may change the tree; indices are re-read and every step re-checks the state.
    for (size_t i = 0; i < m_Components.size() && m_ActiveInHierarchy; ++i)
    {
        // A plain pointer is held because a hook may add components and move the vector's slots.
        Component* component = m_Components[i].Instance.get();
        if (component->m_DestroyQueued)
            continue;
        if (!component->m_Created)
            component->RunCreate();
        if (component->m_Enabled && m_ActiveInHierarchy && !component->m_Live && !component->m_DestroyQueued)
            component->RunEnable();
    }
    // The list is copied because hooks may attach or detach children, which would invalidate
    // iterators into m_Children. A child added later is missing from the copy, but Create, Clone
    // and SetParent refresh what they attach.
    std::vector<SceneObject*> children;
    children.reserve(m_Transform.m_Children.size());
    for (auto& child : m_Transform.m_Children)
        children.push_back(child.get());
    for (SceneObject* child : children)
        if (child->m_ActiveInHierarchy && !child->IsDestroyRequested())
            child->ActivateSubtree();
}

void SceneObject::DeactivateSubtree()
{
    for (size_t i = 0; i < m_Components.size() && !m_ActiveInHierarchy; ++i)
    {
        Component* component = m_Components[i].Instance.get();
        // Components that were never enabled, or are disabled already, get no second OnDisable.
        if (component->m_Live)
            component->RunDisable();
    }
    std::vector<SceneObject*> children;
    children.reserve(m_Transform.m_Children.size());
    for (auto& child : m_Transform.m_Children)
        children.push_back(child.get());
    for (SceneObject* child : children)
        if (!child->m_ActiveInHierarchy)
            child->DeactivateSubtree();
}

void SceneObject::RemoveDestroyedComponents()
{
    // Components still waiting for their destroy hook stay, and the rest keep their order.
    std::erase_if(m_Components, [](const Attached& attached) { return attached.Instance->m_HookDestroyRan; });
}
} // namespace platform
