/*
 * Resolves textual references to active scene objects and reports where they are on screen.
 * FindActive strips the optional marker and match number, then walks the hierarchy depth first,
 * comparing each object's name and parents with the path. Loaded scenes are searched before
 * canvases whose roots lie elsewhere, and one match counter runs through both passes.
 */
#include "platform/ui/SceneQuery.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectGeometry.h"
#include "platform/ui/RectTransform.h"

#include <array>
#include <charconv>
#include <set>

namespace platform::scenequery
{
namespace
{
// Does the object's name and parent chain end with `path` ("Parent/Name")?
bool Matches(const SceneObject& object, std::string_view path)
{
    // Compares from the last path segment upwards. "Menu/Play" first needs an object named Play,
    // then a direct parent named Menu; ancestors above that are not checked, so the path need not
    // start at a root.
    const SceneObject* at = &object;
    while (true)
    {
        const size_t slash = path.rfind('/');
        const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (!at || at->Name() != last)
            return false;
        if (slash == std::string_view::npos)
            return true;
        path = path.substr(0, slash);
        const Transform* parent = at->GetTransform().Parent();
        at = parent ? &parent->GetSceneObject() : nullptr;
    }
}

// Depth first through active objects; stops when `visit` returns true.
template <typename Visit> bool WalkActive(const SceneObject& object, const Visit& visit)
{
    // An inactive object hides its whole subtree, so its children are not visited.
    if (!object.ActiveInHierarchy())
        return false;
    if (visit(object))
        return true;
    const Transform& transform = object.GetTransform();
    for (size_t i = 0; i < transform.ChildCount(); ++i)
        if (WalkActive(transform.GetChild(i).GetSceneObject(), visit))
            return true;
    return false;
}

bool ParseCount(std::string_view word, uint64_t& value)
{
    if (word.empty())
        return false;
    // The whole word must be a number that fits: "3x", "-1" and an overflowing value all fail.
    auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value);
    return status == std::errc() && end == word.data() + word.size();
}
} // namespace

bool IsWithin(const SceneObject& object, const SceneObject& ancestor)
{
    // Starts at the object itself, so an object is within itself.
    for (const Transform* at = &object.GetTransform(); at; at = at->Parent())
        if (&at->GetSceneObject() == &ancestor)
            return true;
    return false;
}

std::string PathOf(const SceneObject& object)
{
    std::string path = object.Name();
    for (const Transform* at = object.GetTransform().Parent(); at; at = at->Parent())
        path = at->GetSceneObject().Name() + "/" + path;
    return path;
}

SceneObject* FindActive(std::string_view reference)
{
    if (!Engine::Exists())
        return nullptr;
    if (!reference.empty() && reference.front() == '@')
        reference.remove_prefix(1);
    uint64_t wanted = 1;
    // The last '#' separates the number, so an object actually named "A#1" is reached as "@A#1#1".
    // A missing or zero number gives null instead of falling back to the first match.
    if (const size_t hash = reference.rfind('#'); hash != std::string_view::npos)
    {
        if (!ParseCount(reference.substr(hash + 1), wanted) || wanted < 1)
            return nullptr;
        reference = reference.substr(0, hash);
    }
    const SceneObject* found = nullptr;
    uint64_t seen = 0;
    auto visit = [&](const SceneObject& object)
    {
        // The counter advances only on a match and is shared by all the walks, so "@Row#3" can be
        // the first Row of a later scene.
        if (Matches(object, reference) && ++seen == wanted)
            found = &object;
        return found != nullptr;
    };
    // Loaded scenes first, then canvases of objects that survive scene loads (dialogs, overlays),
    // whose scene is not in the loaded list.
    std::set<const SceneObject*> walked;
    for (size_t s = 0; s < SceneManager::LoadedSceneCount() && !found; ++s)
    {
        const Scene& scene = SceneManager::GetLoadedScene(s);
        for (size_t r = 0; r < scene.RootCount() && !found; ++r)
        {
            walked.insert(&scene.GetRoot(r));
            WalkActive(scene.GetRoot(r), visit);
        }
    }
    for (const Canvas* canvas : Canvas::ActiveCanvases())
    {
        if (found)
            break;
        const Transform* top = &canvas->GetSceneObject().GetTransform();
        while (top->Parent())
            top = top->Parent();
        // Several canvases can share a root, and a root may already have been walked with its
        // scene. Walking it twice would count its matches twice and shift the N-th one.
        if (walked.insert(&top->GetSceneObject()).second)
            WalkActive(top->GetSceneObject(), visit);
    }
    return const_cast<SceneObject*>(found);
}

std::optional<glm::vec2> ScreenCentre(const SceneObject& object)
{
    const auto* rect = object.GetComponent<RectTransform>();
    const Canvas* canvas = object.GetComponentInParent<Canvas>();
    if (!rect || !canvas)
        return std::nullopt;
    const Canvas* root = canvas->RootCanvas();
    std::array<glm::vec3, 4> corners{};
    rect->GetWorldCorners(corners);
    glm::vec2 sum{0.0f};
    // Averages the four projected corners, which also holds for a rotated rectangle: corner x
    // values 10, 10, 30 and 30 sum to 80 and give 20. The root canvas decides the camera, since
    // nested canvases are seen through it.
    for (const glm::vec3& corner : corners)
        sum += RectGeometry::WorldToScreenPoint(root ? root->HitCamera() : nullptr, corner);
    return sum * 0.25f;
}
} // namespace platform::scenequery
