/*
 * Lays out a tree of UI objects, flattens it into a draw list and paints that list with cairo,
 * either over the screen or as part of the scene. Asking for a version runs Prepare, which lays
 * out the root canvas and then rebuilds this canvas's list; the draw calls only replay the list,
 * so they show the state of the last version query. Nested canvases take placement, camera and
 * scale from their root. Layout is skipped while the FrameChanges stamp stands still, so a setter
 * that affects the picture has to mark a change.
 */
#include "platform/ui/Canvas.h"

#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/FrameChanges.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/CanvasScale.h"
#include "platform/ui/ControlGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutPass.h"
#include "platform/ui/RectClip.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIComponents.h"

#include <algorithm>
#include <cmath>

namespace platform
{
namespace
{
std::vector<Canvas*>& ActiveList()
{
    static std::vector<Canvas*> list;
    return list;
}

// Grows with each enabling, so a canvas that is disabled and enabled again counts as the newest.
uint64_t g_NextEnableSequence = 1;

// glm indexes by column first: columns 0 and 1 are the x and y axes, column 3 the translation.
// Depth is dropped.
cairo_matrix_t Affine(const glm::mat4& m)
{
    cairo_matrix_t out;
    cairo_matrix_init(&out, m[0][0], m[0][1], m[1][0], m[1][1], m[3][0], m[3][1]);
    return out;
}

bool SameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b)
{
    return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

// A canvas below the walked one that draws its own subtree.
bool IsSeparateCanvas(const SceneObject& object)
{
    const Canvas* canvas = UIComponents::Of(object).OwnCanvas;
    return canvas && canvas->IsActiveAndEnabled() && canvas->DrawsItself();
}

// The combined effect of the canvas groups on one object on what comes from above.
void ApplyGroups(const SceneObject& object, float& alpha, bool& blocks)
{
    for (const ControlGroup* group : UIComponents::Of(object).Groups)
    {
        if (!group->IsActiveAndEnabled())
            continue;
        // Groups apply in list order. With 0.5 from above, a group of 0.5 gives 0.25; one that
        // ignores its parents gives 0.5 and also discards the groups before it on this object.
        if (group->IgnoreParentGroups)
        {
            alpha = group->Alpha;
            blocks = group->BlocksPointer;
        }
        else
        {
            alpha *= group->Alpha;
            blocks = blocks && group->BlocksPointer;
        }
    }
}

// RAII reset of the re-entrancy flag: a dimension-change callback run by the layout must not
// prepare the same canvas again halfway.
struct PreparingScope
{
    bool& Flag;
    explicit PreparingScope(bool& flag) : Flag(flag) { Flag = true; }
    ~PreparingScope() { Flag = false; }
};
} // namespace

// ContentVersion stands in for the graphic's content, so a redraw is noticed without comparing
// what is drawn.
bool Canvas::DrawEntry::operator==(const DrawEntry& other) const
{
    return Target == other.Target && Version == other.Version &&
           SameMatrix(LocalToWorld, other.LocalToWorld) && Alpha == other.Alpha && Clip == other.Clip;
}

bool Canvas::ClipNode::operator==(const ClipNode& other) const
{
    return SameMatrix(LocalToWorld, other.LocalToWorld) && Area == other.Area && Parent == other.Parent;
}

// Only settings are copied. Membership of the active list, the draw lists and the layout stamp
// belong to the one instance and are not taken over.
Canvas::Canvas(const Canvas& other)
    : RectComponent(other), OverlayDrawable(other), SceneDrawable(other),
      DistanceFromCamera(other.DistanceFromCamera), m_Placement(other.m_Placement),
      m_SortingOrder(other.m_SortingOrder), m_OwnSortingOrder(other.m_OwnSortingOrder),
      m_Camera(other.m_Camera), m_ScaleFactor(other.m_ScaleFactor)
{
}

// A canvas destroyed while still listed would leave a dangling pointer in the active list.
Canvas::~Canvas()
{
    if (m_InActiveList)
        std::erase(ActiveList(), this);
}

const std::vector<Canvas*>& Canvas::ActiveCanvases()
{
    return ActiveList();
}

void Canvas::OnCreate()
{
    if (!GetRectTransform())
        GetSceneObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable()
{
    m_EnableSequence = g_NextEnableSequence++;
    if (!m_InActiveList)
        ActiveList().push_back(this);
    m_InActiveList = true;
    UpdateRegistration();
    UpdateRootRect();
}

void Canvas::OnDisable()
{
    if (m_InActiveList)
        std::erase(ActiveList(), this);
    m_InActiveList = false;
    UpdateRegistration();
}

void Canvas::OnLateUpdate()
{
    // Catches what setters cannot see: a canvas moved under another one, or a camera that went away.
    UpdateRegistration();
}

void Canvas::SetPlacement(Placement mode)
{
    m_Placement = mode;
    FrameChanges::Mark();
    UpdateRegistration();
}

void Canvas::SetSortingOrder(int order)
{
    // No UpdateRegistration here, unlike the other setters: the order has no say in where the
    // canvas is registered.
    if (order != m_SortingOrder)
        FrameChanges::Mark();
    m_SortingOrder = order;
}

void Canvas::SetOwnSortingOrder(bool value)
{
    m_OwnSortingOrder = value;
    FrameChanges::Mark();
    UpdateRegistration();
}

void Canvas::SetCamera(Camera* camera)
{
    m_Camera = camera;
    FrameChanges::Mark();
    UpdateRegistration();
}

void Canvas::SetScaleFactor(float factor)
{
    // Zero, negative, infinite and NaN factors all become 1, since the canvas size is later
    // divided by the factor.
    m_ScaleFactor = factor > 0.0f && std::isfinite(factor) ? factor : 1.0f;
    FrameChanges::Mark();
}

float Canvas::ScaleFactor() const
{
    const Canvas* root = RootCanvas();
    return root ? root->m_ComputedScaleFactor : m_ComputedScaleFactor;
}

// Climbs to the top and keeps the last match, so disabled canvases in between are passed over: in
// A > B > C with B disabled, the root of C is A. With no enabled canvas above, the result is this
// canvas, even if it is disabled itself.
Canvas* Canvas::RootCanvas() const
{
    const Canvas* root = this;
    for (const Transform* at = GetTransform().Parent(); at; at = at->Parent())
        if (const Canvas* canvas = UIComponents::Of(at->GetSceneObject()).OwnCanvas;
            canvas && canvas->IsActiveAndEnabled())
            root = canvas;
    return const_cast<Canvas*>(root);
}

bool Canvas::IsRootCanvas() const
{
    return RootCanvas() == this;
}

bool Canvas::DrawsItself() const
{
    return m_OwnSortingOrder || IsRootCanvas();
}

Canvas::Placement Canvas::EffectivePlacement() const
{
    // The root decides for the whole tree. BeforeCamera without a camera falls back to Overlay, so
    // a BeforeCamera result guarantees that the root has a camera.
    const Canvas* root = RootCanvas();
    if (root->m_Placement == Placement::BeforeCamera && !root->m_Camera)
        return Placement::Overlay;
    return root->m_Placement;
}

Camera* Canvas::HitCamera() const
{
    const Canvas* root = RootCanvas();
    switch (EffectivePlacement())
    {
    case Placement::Overlay:
        return nullptr;
    case Placement::BeforeCamera:
        return root->m_Camera.Get();
    case Placement::InScene:
        // A canvas in the scene needs no camera of its own; the main one stands in for it.
        return root->m_Camera ? root->m_Camera.Get() : Camera::Main();
    }
    return nullptr;
}

// Keeps the canvas in at most one of the two registries: overlay or scene drawable. A nested
// canvas without its own sorting order is in neither, as the canvas above draws its objects.
void Canvas::UpdateRegistration()
{
    const bool live = IsActiveAndEnabled() && DrawsItself();
    const bool overlay = EffectivePlacement() == Placement::Overlay;
    if (live && overlay)
        RegisterOverlay();
    else
        UnregisterOverlay();
    if (live && !overlay)
        RegisterDrawable();
    else
        UnregisterDrawable();
}

uint32_t Canvas::DrawLayer() const
{
    return GetSceneObject().Layer();
}

const Camera* Canvas::DrawCamera() const
{
    return EffectivePlacement() == Placement::BeforeCamera ? RootCanvas()->m_Camera.Get() : nullptr;
}

// Fits the root's rectangle to the screen or the camera's view. Every write is guarded by a
// comparison, because needless writes would mark changes and force another layout each time.
void Canvas::UpdateRootRect() const
{
    if (!IsRootCanvas())
        return;
    RectTransform* rect = GetRectTransform();
    if (!rect)
        return;
    const Placement mode = EffectivePlacement();
    if (mode == Placement::InScene)
    {
        // An in-scene canvas keeps the position and size it was given.
        m_ComputedScaleFactor = 1.0f;
        return;
    }
    glm::vec2 pixels{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    glm::vec3 center{pixels * 0.5f, 0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float unitsPerPixel = 1.0f;
    if (mode == Placement::BeforeCamera)
    {
        // Cannot be null: this is the root, and the placement is BeforeCamera only when the root
        // has a camera.
        const Camera& camera = *m_Camera;
        const Rect viewport = camera.PixelRect();
        pixels = viewport.Size();
        // World height seen by the camera over its pixel height: a size of 5 on 1000 pixels gives
        // 10 / 1000 = 0.01 units per pixel.
        if (viewport.Height > 0.0f)
            unitsPerPixel = 2.0f * camera.OrthographicSize() / viewport.Height;
        rotation = camera.GetTransform().Rotation();
        center = camera.GetTransform().Position() + rotation * glm::vec3(0.0f, 0.0f, DistanceFromCamera);
    }
    const CanvasScale* scaler = GetComponent<CanvasScale>();
    const float factor = scaler && scaler->IsActiveAndEnabled() ? scaler->FactorFor(pixels) : m_ScaleFactor;
    m_ComputedScaleFactor = factor;

    Transform& transform = GetTransform();
    const Transform* parent = transform.Parent();
    const float scale = factor * unitsPerPixel;
    // Dividing by the parent's scale cancels it: a wanted 0.02 under a parent scaled by 2 becomes
    // a local 0.01.
    const glm::vec3 wantedScale = parent ? glm::vec3(scale) / parent->LossyScale() : glm::vec3(scale);
    if (transform.LocalScale() != wantedScale)
        transform.SetLocalScale(wantedScale);
    if (transform.Rotation() != rotation)
        transform.SetRotation(rotation);
    const glm::vec3 local = parent ? parent->InverseTransformPoint(center) : center;
    // Only z is set here; x and y go through the anchored position below.
    if (transform.LocalPosition().z != local.z)
        transform.SetLocalPosition({transform.LocalPosition().x, transform.LocalPosition().y, local.z});

    // The size in canvas units: 1920 x 1080 pixels at a factor of 2 make 960 x 540.
    const glm::vec2 size = factor > 0.0f ? pixels / factor : pixels;
    if (rect->AnchorMin() != glm::vec2(0.5f) || rect->AnchorMax() != glm::vec2(0.5f))
        rect->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
    if (rect->Pivot() != glm::vec2(0.5f))
        rect->SetPivot(glm::vec2(0.5f));
    if (rect->SizeDelta() != size)
        rect->SetSizeDelta(size);
    if (rect->AnchoredPosition() != glm::vec2(local.x, local.y))
        rect->SetAnchoredPosition({local.x, local.y});
}

void Canvas::PrepareLayout() const
{
    // Nothing marked since the last layout: the tree is laid out as it would be again (what the
    // layout reads changes only with a mark, as what it writes marks when it moves anything).
    if (m_LaidOut && FrameChanges::Stamp() == m_LaidOutStamp)
        return;
    UpdateRootRect();
    if (RectTransform* rect = GetRectTransform())
        LayoutPass::ForceRebuildLayoutImmediate(*rect);
    // Read after the layout, so marks made by the layout's own writes do not cause another one.
    m_LaidOutStamp = FrameChanges::Stamp();
    m_LaidOut = true;
}

void Canvas::ForceUpdateCanvases()
{
    // A copy, because callbacks run by the layout may enable or disable canvases and so change the
    // list.
    const std::vector<Canvas*> canvases = ActiveList();
    for (const Canvas* canvas : canvases)
        if (canvas->IsRootCanvas() && !canvas->m_Preparing)
        {
            PreparingScope scope(canvas->m_Preparing);
            canvas->PrepareLayout();
        }
}

void Canvas::Prepare() const
{
    // A call from inside this canvas's own layout returns at once and leaves the previous draw
    // list in place.
    if (m_Preparing)
        return;
    PreparingScope scope(m_Preparing);
    const Canvas* root = RootCanvas();
    if (root == this)
        PrepareLayout();
    else if (!root->m_Preparing)
    {
        // A nested canvas depends on the rectangles above it, so the whole root is laid out first.
        // The root is flagged as well, so that a callback cannot start its layout a second time.
        PreparingScope rootScope(root->m_Preparing);
        root->PrepareLayout();
    }
    BuildDrawList();
}

// Walks the tree depth first into scratch lists and swaps them in only when they differ from the
// current ones, so an unchanged picture keeps its version. Parents come before children and
// siblings follow their index, which makes later siblings paint on top.
void Canvas::BuildDrawList() const
{
    m_ScratchEntries.clear();
    m_ScratchClips.clear();
    struct Walker
    {
        std::vector<DrawEntry>& Entries;
        std::vector<ClipNode>& Clips;

        void Visit(const Transform& transform, float alpha, int clip, bool isRoot)
        {
            const SceneObject& object = transform.GetSceneObject();
            // The walk's starting canvas is itself a separate canvas, so isRoot exempts it; others
            // below are skipped with their subtree, as they build their own lists.
            if (!object.ActiveInHierarchy() || (!isRoot && IsSeparateCanvas(object)))
                return;
            bool blocks = true;
            ApplyGroups(object, alpha, blocks);
            const UIComponents& roles = UIComponents::Of(object);
            const RectTransform* rect = roles.Rect;
            if (rect)
                rect->EnsureUpToDateBelowParent();
            bool haveMatrix = false;
            cairo_matrix_t localToWorld;
            for (const Graphic* graphic : roles.Graphics)
            {
                // Invisible graphics are left out, but the walk still goes on to the children,
                // where a group that ignores its parents can raise alpha again.
                if (!graphic->IsActiveAndEnabled() || !graphic->HasContent() || alpha <= 0.0f)
                    continue;
                if (!haveMatrix)
                    localToWorld = Affine(transform.LocalToWorld());
                haveMatrix = true;
                Entries.push_back({graphic, graphic->ContentVersion(), localToWorld, alpha, clip});
            }
            if (rect)
                if (const RectClip* mask = roles.Mask; mask && mask->IsActiveAndEnabled())
                {
                    // Added after this object's own graphics, so the mask clips only what lies
                    // below it. The first mask gets index 0 with parent -1, one nested in it index
                    // 1 with parent 0. As clip is passed by value, siblings keep the old one.
                    Clips.push_back({Affine(transform.LocalToWorld()), rect->GetRect(), clip});
                    clip = static_cast<int>(Clips.size()) - 1;
                }
            for (size_t i = 0; i < transform.ChildCount(); ++i)
                Visit(transform.GetChild(i), alpha, clip, false);
        }
    };
    if (!GetSceneObject().ActiveInHierarchy())
        return;
    Walker walker{m_ScratchEntries, m_ScratchClips};
    // A nested canvas starts from the groups above it; a root from none.
    float alpha = 1.0f;
    if (!IsRootCanvas())
        if (const Transform* parent = GetTransform().Parent())
            alpha = ControlGroup::Resolve(parent->GetSceneObject()).Alpha;
    if (const RectTransform* rect = GetRectTransform())
        rect->EnsureUpToDate(); // the walk brings the rest up to date, parents first
    walker.Visit(GetTransform(), alpha, -1, true);
    if (!(m_ScratchEntries == m_Entries) || !(m_ScratchClips == m_Clips))
    {
        m_Entries.swap(m_ScratchEntries);
        m_Clips.swap(m_ScratchClips);
        // The version moves only here, so an equal number means the same list.
        ++m_Version;
    }
}

// Appends candidates in drawing order, parents first. Alpha is carried along but filters nothing,
// so a fully transparent graphic can still be a candidate.
void Canvas::CollectHitCandidates(std::vector<HitCandidate>& candidates, std::vector<MaskNode>& masks) const
{
    struct Walker
    {
        std::vector<HitCandidate>& Candidates;
        std::vector<MaskNode>& Masks;

        void Visit(const Transform& transform, float alpha, bool blocks, int clip, bool isRoot)
        {
            const SceneObject& object = transform.GetSceneObject();
            if (!object.ActiveInHierarchy() || (!isRoot && IsSeparateCanvas(object)))
                return;
            ApplyGroups(object, alpha, blocks);
            const UIComponents& roles = UIComponents::Of(object);
            for (const Graphic* graphic : roles.Graphics)
                if (graphic->IsActiveAndEnabled() && graphic->ReceivesPointer)
                    Candidates.push_back({graphic, blocks, clip});
            if (const RectClip* mask = roles.Mask; mask && mask->IsActiveAndEnabled())
            {
                Masks.push_back({mask, clip});
                // Indices count from the start of the caller's vector, so they stay right when it
                // already holds masks of other canvases.
                clip = static_cast<int>(Masks.size()) - 1;
            }
            for (size_t i = 0; i < transform.ChildCount(); ++i)
                Visit(transform.GetChild(i), alpha, blocks, clip, false);
        }
    };
    if (!GetSceneObject().ActiveInHierarchy())
        return;
    bool blocks = true;
    // A nested canvas is walked from its own object, so the blocking state of the groups above has
    // to be fetched separately.
    if (!IsRootCanvas())
        if (const Transform* parent = GetTransform().Parent())
            blocks = ControlGroup::Resolve(parent->GetSceneObject()).BlocksPointer;
    Walker walker{candidates, masks};
    walker.Visit(GetTransform(), 1.0f, blocks, -1, true);
}

uint64_t Canvas::OverlayVersion() const
{
    Prepare();
    return m_Version;
}

uint64_t Canvas::DrawVersion() const
{
    Prepare();
    return m_Version;
}

void Canvas::DrawOverlay(cairo_t* cr) const
{
    cairo_matrix_t flip;
    // World y runs up and cairo's runs down: at a height of 1080, y = 100 lands on pixel row 980.
    cairo_matrix_init(&flip, 1.0, 0.0, 0.0, -1.0, 0.0, static_cast<double>(Screen::Height()));
    DrawWith(cr, flip);
}

void Canvas::Draw(cairo_t* cr, const DrawContext& context) const
{
    DrawWith(cr, context.WorldToPixels);
}

void Canvas::ApplyClip(cairo_t* cr, int clip, const cairo_matrix_t& worldToPixels) const
{
    // Goes from the innermost mask outwards. Each cairo_clip intersects with the clip so far, so
    // the result is the area common to the whole chain, and each rectangle is added under its own
    // matrix so that rotated masks work.
    for (int at = clip; at >= 0; at = m_Clips[static_cast<size_t>(at)].Parent)
    {
        const ClipNode& node = m_Clips[static_cast<size_t>(at)];
        cairo_matrix_t m;
        cairo_matrix_multiply(&m, &node.LocalToWorld, &worldToPixels);
        cairo_set_matrix(cr, &m);
        cairo_rectangle(cr, node.Area.X, node.Area.Y, node.Area.Width, node.Area.Height);
        cairo_clip(cr);
    }
    // The clip stays fixed in device space, so resetting the matrix does not move it.
    cairo_identity_matrix(cr);
}

void Canvas::DrawWith(cairo_t* cr, const cairo_matrix_t& worldToPixels) const
{
    int currentClip = -1;
    for (const DrawEntry& entry : m_Entries)
    {
        if (entry.Clip != currentClip)
        {
            // A cairo clip can only shrink, so the old one is undone by a restore before the next
            // is set. Neighbouring entries with the same clip share one save.
            if (currentClip >= 0)
                cairo_restore(cr);
            currentClip = entry.Clip;
            if (currentClip >= 0)
            {
                cairo_save(cr);
                ApplyClip(cr, currentClip, worldToPixels);
            }
        }
        cairo_matrix_t m;
        cairo_matrix_multiply(&m, &entry.LocalToWorld, &worldToPixels);
        // Keeps whatever state a graphic changes from reaching the next entry.
        cairo_save(cr);
        entry.Target->Draw(cr, m, entry.Alpha);
        cairo_restore(cr);
    }
    // Balances the save of the last clip, so the caller gets its context back unclipped.
    if (currentClip >= 0)
        cairo_restore(cr);
}
} // namespace platform
