/*
 * Moves keyboard focus between controls and draws the ring that marks it. Keys enter at HandleKey,
 * which lets Refresh settle the focus on the front scope before moving, pressing or cancelling;
 * moves end in SetFocus, which records the control in its scope and group and places the ring
 * through UpdateRing. Enabled scopes register in a shared list, and the one in front decides which
 * controls are candidates; with no scope open, controls outside any scope are. Pointer presses
 * move the focus too, but hide the ring until a key shows it. While the ring is active, its late
 * update calls Refresh again, so it follows its control.
 */
#include "platform/ui/KeyboardFocus.h"

#include "platform/render/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ControlBase.h"
#include "platform/ui/PointerEvent.h"
#include "platform/ui/RectGeometry.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIEventRouter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace platform
{
namespace
{
// Enabled scopes in the order they were enabled. The pointers do not own: OnEnable adds them and
// OnDisable must remove them, or FrontScope would read a dead scope.
std::vector<FocusScope*> g_Scopes;
uint64_t g_NextScopeSequence = 1;

// Over everything the app draws, under the input blocker (which draws nothing).
constexpr int RingSortingOrder = 32000;

// The nearest active scope at the object or above it. Null means the base layer, and callers
// compare it directly with FrontScope, which is also null when no scope is open.
FocusScope* ScopeOf(const SceneObject& object)
{
    for (const Transform* at = &object.GetTransform(); at; at = at->Parent())
        if (auto* scope = at->GetSceneObject().GetComponent<FocusScope>();
            scope && scope->IsActiveAndEnabled())
            return scope;
    return nullptr;
}

// The group of a control, looked for no further up than its scope.
FocusGroup* GroupOf(const SceneObject& object)
{
    for (const Transform* at = &object.GetTransform(); at; at = at->Parent())
    {
        const SceneObject& here = at->GetSceneObject();
        // The group is tested before the scope, so a group on the same object as its scope still
        // counts. A disabled scope does not end the search.
        if (auto* group = here.GetComponent<FocusGroup>(); group && group->IsActiveAndEnabled())
            return group;
        if (auto* scope = here.GetComponent<FocusScope>(); scope && scope->IsActiveAndEnabled())
            return nullptr;
    }
    return nullptr;
}

struct ScreenRect
{
    glm::vec2 Min{0.0f}, Max{0.0f};
    glm::vec2 Centre() const { return (Min + Max) * 0.5f; }
};

// The box around the control's four world corners in screen space, so a rotated control gets its
// outer bounds. Without a RectTransform the result is an empty box at the origin.
ScreenRect ScreenRectOf(const ControlBase& control)
{
    ScreenRect out;
    const RectTransform* rect = control.GetRectTransform();
    if (!rect)
        return out;
    const Canvas* canvas = control.GetSceneObject().GetComponentInParent<Canvas>();
    const Camera* camera = canvas ? canvas->HitCamera() : nullptr;
    std::array<glm::vec3, 4> corners;
    rect->GetWorldCorners(corners);
    out.Min = glm::vec2(std::numeric_limits<float>::max());
    // lowest(), not min(): for a float, min() is the smallest positive value, and corners at
    // negative coordinates would then never set Max.
    out.Max = glm::vec2(std::numeric_limits<float>::lowest());
    for (const glm::vec3& corner : corners)
    {
        const glm::vec2 at = RectGeometry::WorldToScreenPoint(camera, corner);
        out.Min = glm::min(out.Min, at);
        out.Max = glm::max(out.Max, at);
    }
    return out;
}

// Walks parent before children in sibling order, which becomes the Tab order within a canvas. An
// inactive object cuts off its whole subtree.
void CollectControls(const Transform& at, std::vector<ControlBase*>& out)
{
    const SceneObject& object = at.GetSceneObject();
    if (!object.ActiveInHierarchy())
        return;
    if (auto* control = object.GetComponent<ControlBase>())
        out.push_back(control);
    for (size_t i = 0; i < at.ChildCount(); ++i)
        CollectControls(at.GetChild(i), out);
}
} // namespace

// --- FocusScope --------------------------------------------------------------------------------

int FocusScope::Order() const
{
    // A canvas that does not draw itself is passed over, so the scope takes the sorting order of
    // the nearest one above that does, or 0 if there is none.
    for (const Transform* at = &GetTransform(); at; at = at->Parent())
        if (const auto* canvas = at->GetSceneObject().GetComponent<Canvas>();
            canvas && canvas->IsActiveAndEnabled() && canvas->DrawsItself())
            return canvas->SortingOrder();
    return 0;
}

const std::vector<FocusScope*>& FocusScope::Active()
{
    return g_Scopes;
}

void FocusScope::OnEnable()
{
    // Each enabling takes a new number, so a scope that is closed and opened again comes in front
    // of others with the same sorting order.
    m_EnableSequence = g_NextScopeSequence++;
    g_Scopes.push_back(this);
}

void FocusScope::OnDisable()
{
    std::erase(g_Scopes, this);
}

// --- FocusGroup --------------------------------------------------------------------------------

void FocusGroup::SetPreferred(ControlBase* control)
{
    m_Preferred = control;
    // A new selection is where the picker is entered next, not the control last passed over.
    m_LastFocused = nullptr;
}

// --- FocusNavigator ----------------------------------------------------------------------------

FocusScope* FocusNavigator::FrontScope()
{
    FocusScope* front = nullptr;
    for (FocusScope* scope : g_Scopes)
    {
        if (!scope->IsActiveAndEnabled())
            continue;
        // Highest order wins, then the latest enabled. With (order 10, sequence 3), (10, 5) and
        // (20, 1), the last is in front; without it, (10, 5) is.
        if (!front || scope->Order() > front->Order() ||
            (scope->Order() == front->Order() && scope->EnableSequence() > front->EnableSequence()))
            front = scope;
    }
    return front;
}

bool FocusNavigator::ReachesKeys(const SceneObject& object)
{
    // Both sides may be null: with no scope open, objects outside any scope get keys. Once a scope
    // opens, those objects no longer match.
    return ScopeOf(object) == FrontScope();
}

// Delivers only a tap, with the control as both press object and ray object, as if the pointer had
// gone down on it. No separate press or release event is sent.
void FocusNavigator::Press(ControlBase& control)
{
    PointerEvent data;
    data.Button = PointerEvent::MouseButton::Left;
    data.PressObject = &control.GetSceneObject();
    data.PressRayObject = &control.GetSceneObject();
    UIEventRouter::Deliver<ITapTarget>(&control.GetSceneObject(), data,
                                       [&](ITapTarget& h) { h.OnTap(data); });
}

ControlBase* FocusNavigator::Focused() const
{
    return m_Focused.Get();
}

bool FocusNavigator::IsCandidate(const ControlBase& control, const FocusScope* scope) const
{
    if (!control.IsActiveAndEnabled() || !control.IsInteractable() ||
        control.KeyStop == ControlBase::KeyNavigation::Skip)
        return false;
    const RectTransform* rect = control.GetRectTransform();
    if (!rect || rect->GetRect().Width <= 0.0f || rect->GetRect().Height <= 0.0f)
        return false;
    // Exact match, not ancestry: a control in a scope nested inside the front one belongs to the
    // nested scope and is left out here.
    return ScopeOf(control.GetSceneObject()) == scope;
}

std::vector<ControlBase*> FocusNavigator::Candidates(const FocusScope* scope) const
{
    std::vector<Canvas*> roots;
    // Only roots are walked. A canvas nested under a root is reached from there, and starting from
    // it as well would list its controls twice.
    for (Canvas* canvas : Canvas::ActiveCanvases())
        if (canvas->IsRootCanvas())
            roots.push_back(canvas);
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b)
                     {
                         if (a->SortingOrder() != b->SortingOrder())
                             return a->SortingOrder() < b->SortingOrder();
                         return a->EnableSequence() < b->EnableSequence();
                     });
    std::vector<ControlBase*> all;
    for (const Canvas* root : roots)
        CollectControls(root->GetTransform(), all);
    std::vector<ControlBase*> out;
    for (ControlBase* control : all)
        if (IsCandidate(*control, scope))
            out.push_back(control);
    return out;
}

// Passing null clears the focus but leaves what scopes and groups remember, so it can be restored
// later. Visible focus without a control is not possible.
void FocusNavigator::SetFocus(ControlBase* control, bool visible)
{
    m_Focused = control;
    m_Visible = visible && control;
    if (control)
    {
        if (FocusScope* scope = ScopeOf(control->GetSceneObject()))
            scope->m_LastFocused = control;
        else
            m_BaseLastFocused = control;
        if (FocusGroup* group = GroupOf(control->GetSceneObject()))
            group->m_LastFocused = control;
        // Only visible focus scrolls. Focus from a pointer press does not, so the content stays
        // still under the pointer.
        if (m_Visible)
            if (auto* scroll = control->GetSceneObject().GetComponentInParent<ScrollRect>())
                if (const RectTransform* rect = control->GetRectTransform())
                    scroll->ScrollIntoView(*rect);
    }
    UpdateRing();
}

void FocusNavigator::OnPointerPress(SceneObject* object)
{
    // Cleared before the test, so a press on empty space hides the ring too. The focus itself
    // stays there, and the next Enter or Space shows it again.
    m_Visible = false;
    if (ControlBase* control = object ? object->GetComponentInParent<ControlBase>() : nullptr;
        control && IsCandidate(*control, FrontScope()))
        SetFocus(control, false);
    else
        UpdateRing();
}

void FocusNavigator::MoveTab(bool backwards)
{
    const FocusScope* scope = FrontScope();
    const std::vector<ControlBase*> candidates = Candidates(scope);
    if (candidates.empty())
    {
        SetFocus(nullptr, false);
        return;
    }
    // Stops: a group's controls together where its first one stands, loose controls alone.
    struct Stop
    {
        FocusGroup* Group;
        std::vector<ControlBase*> Controls;
    };
    std::vector<Stop> stops;
    // Candidates A, g1, B, g2 with g1 and g2 in one group give the stops A, {g1, g2}, B. Tab
    // therefore crosses a group in one step, and arrows move inside it.
    for (ControlBase* control : candidates)
    {
        FocusGroup* group = GroupOf(control->GetSceneObject());
        auto it =
            group ? std::find_if(stops.begin(), stops.end(), [&](const Stop& s) { return s.Group == group; })
                  : stops.end();
        if (it == stops.end())
            stops.push_back({group, {control}});
        else
            it->Controls.push_back(control);
    }
    const ControlBase* current = Focused();
    int at = -1;
    if (current && IsCandidate(*current, scope))
        for (size_t i = 0; i < stops.size() && at < 0; ++i)
            if (std::find(stops[i].Controls.begin(), stops[i].Controls.end(), current) !=
                stops[i].Controls.end())
                at = static_cast<int>(i);
    const int n = static_cast<int>(stops.size());
    // Adding n - 1 steps back without going negative. With n = 3, backwards from 0 gives (0 + 2) %
    // 3 = 2, and forwards from 2 gives 0. Without a current stop, Tab starts at the first and
    // Shift+Tab at the last.
    const int next = at < 0 ? (backwards ? n - 1 : 0) : ((at + (backwards ? n - 1 : 1)) % n);
    const Stop& stop = stops[static_cast<size_t>(next)];
    ControlBase* target = stop.Controls.front();
    if (stop.Group)
    {
        // Accepts a remembered control only if it is among this stop's current candidates; one
        // that was since disabled, hidden or moved to another group gives null, and the next
        // choice applies.
        auto member = [&](const Ref<ControlBase>& ref)
        {
            ControlBase* s = ref.Get();
            return s && std::find(stop.Controls.begin(), stop.Controls.end(), s) != stop.Controls.end()
                       ? s
                       : nullptr;
        };
        if (ControlBase* last = member(stop.Group->m_LastFocused))
            target = last;
        else if (ControlBase* preferred = member(stop.Group->m_Preferred))
            target = preferred;
    }
    SetFocus(target, true);
}

// The direction must be a unit vector along an axis, with y up. Only controls of the same group
// compete; for a loose control, those are the other loose ones.
void FocusNavigator::MoveArrow(glm::vec2 direction)
{
    const FocusScope* scope = FrontScope();
    ControlBase* current = Focused();
    if (!current || !IsCandidate(*current, scope))
    {
        MoveTab(false);
        return;
    }
    const FocusGroup* group = GroupOf(current->GetSceneObject());
    const glm::vec2 from = ScreenRectOf(*current).Centre();
    ControlBase* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (ControlBase* control : Candidates(scope))
    {
        if (control == current || GroupOf(control->GetSceneObject()) != group)
            continue;
        const glm::vec2 offset = ScreenRectOf(*control).Centre() - from;
        const float along = glm::dot(offset, direction);
        // Drops controls behind or level with the current one; the one-unit margin keeps rounding
        // from making a neighbour in the same row count as above or below.
        if (along <= 1.0f)
            continue;
        // Straight on first: sideways distance weighs more than distance ahead.
        const float across = std::abs(offset.x * direction.y - offset.y * direction.x);
        // Moving right, a control at offset (100, 0) scores 100 and one at (40, 40) scores 40 + 80
        // = 120, so the straight one wins although it is farther. On a tie the earlier in Tab
        // order stays.
        const float score = along + 2.0f * across;
        if (score < bestScore)
            bestScore = score, best = control;
    }
    // With nothing ahead the focus stays, but is set again as visible, so an arrow key also brings
    // out the ring after a tap.
    SetFocus(best ? best : current, true);
}

void FocusNavigator::MoveToEnd(bool last)
{
    const FocusScope* scope = FrontScope();
    ControlBase* current = Focused();
    if (!current || !IsCandidate(*current, scope))
    {
        MoveTab(last);
        return;
    }
    const FocusGroup* group = GroupOf(current->GetSceneObject());
    ControlBase* end = nullptr;
    // Home keeps the first match because end is then set; End overwrites it up to the last one.
    for (ControlBase* control : Candidates(scope))
        if (GroupOf(control->GetSceneObject()) == group && (last || !end))
            end = control;
    SetFocus(end ? end : current, true);
}

// Returns true when the key was used. Ctrl and Alt combinations are refused before anything
// changes, so they stay free for other handling.
bool FocusNavigator::HandleKey(const Input::Event& key)
{
    if ((key.Modifiers & (Input::Ctrl | Input::Alt)) != 0)
        return false;
    // A scope may have opened or closed since the last refresh; without this, the key would act on
    // focus left in the old scope.
    Refresh();
    switch (key.KeyCode)
    {
    case Input::Key::Tab:
        MoveTab((key.Modifiers & Input::Shift) != 0);
        return true;
    case Input::Key::Left:
        MoveArrow({-1.0f, 0.0f});
        return true;
    case Input::Key::Right:
        MoveArrow({1.0f, 0.0f});
        return true;
    case Input::Key::Up:
        MoveArrow({0.0f, 1.0f});
        return true;
    case Input::Key::Down:
        MoveArrow({0.0f, -1.0f});
        return true;
    case Input::Key::Home:
        MoveToEnd(false);
        return true;
    case Input::Key::End:
        MoveToEnd(true);
        return true;
    case Input::Key::Enter:
    case Input::Key::Space:
    {
        ControlBase* current = Focused();
        if (!current || !IsCandidate(*current, FrontScope()))
            return false;
        if (!m_Visible)
        {
            // Focus a tap left unseen is shown first; the next press acts on it.
            SetFocus(current, true);
            return true;
        }
        Press(*current);
        // The tap can open or close a scope, or remove the control, so current is not used after
        // it and the focus is settled again at once.
        Refresh();
        return true;
    }
    case Input::Key::Escape:
        if (FocusScope* scope = FrontScope())
        {
            scope->OnCancel.Raise();
            Refresh();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void FocusNavigator::Refresh()
{
    FocusScope* front = FrontScope();
    // The base layer needs its own flag: a null m_SeenScope alone could not tell "no scope was in
    // front" from "nothing seen yet" or a scope that is gone.
    const bool changed = (front == nullptr) != m_SeenBase || (front && front != m_SeenScope.Get());
    if (changed)
    {
        m_SeenScope = front;
        m_SeenBase = front == nullptr;
        ControlBase* current = Focused();
        if (!current || !IsCandidate(*current, front))
        {
            // Going back to a layer returns to the control last focused there. If that is no
            // longer a candidate, the first stop is taken when the ring is showing; otherwise the
            // focus is dropped until a key asks for it.
            ControlBase* remembered = front ? front->m_LastFocused.Get() : m_BaseLastFocused.Get();
            if (remembered && IsCandidate(*remembered, front))
                SetFocus(remembered, m_Visible);
            else if (m_Visible)
                MoveTab(false);
            else
                m_Focused = nullptr;
        }
    }
    UpdateRing();
}

// Creates the ring the first time it is needed, then shows, hides and places it. The focused
// control is tested again here, so the ring goes away when the control is disabled or a scope
// covers it.
void FocusNavigator::UpdateRing()
{
    ControlBase* focused = Focused();
    const bool show = m_Visible && focused && IsCandidate(*focused, FrontScope());
    if (!m_Ring)
    {
        if (!show)
            return;
        SceneObject& root = SceneObject::Create("FocusRingCanvas");
        root.AddComponent<RectTransform>();
        auto& canvas = root.AddComponent<Canvas>();
        canvas.SetPlacement(Canvas::Placement::Overlay);
        canvas.SetSortingOrder(RingSortingOrder);
        root.KeepAcrossSceneLoads();
        SceneObject& ring = SceneObject::Create("FocusRing", &root.GetTransform());
        auto& rect = ring.AddComponent<RectTransform>();
        // Anchors and pivot at the lower left corner let the screen position and size computed
        // below be used directly as anchored position and size delta.
        rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rect.SetPivot({0.0f, 0.0f});
        // The ring lies over the control it marks and would otherwise catch the pointer meant for
        // it.
        ring.AddComponent<FocusRing>().ReceivesPointer = false;
        m_Ring = &ring;
    }
    SceneObject& ring = *m_Ring;
    if (ring.ActiveSelf() != show)
        ring.SetActive(show);
    if (!show)
        return;
    const FocusRing* graphic = ring.GetComponent<FocusRing>();
    const float pad =
        graphic ? (graphic->Gap + graphic->OuterWidth) * std::max(1.0f, Screen::Density()) : 0.0f;
    const ScreenRect target = ScreenRectOf(*focused);
    auto* rect = ring.GetComponent<RectTransform>();
    // The ring's rect reaches pad beyond the control on each side. With Gap 2, OuterWidth 3 and
    // density 2, pad is 10: a control from x = 100 to 180 gets position 90 and width 100.
    const glm::vec2 position = glm::round(target.Min) - pad;
    const glm::vec2 size = glm::round(target.Max - target.Min) + 2.0f * pad;
    if (rect->AnchoredPosition() != position)
        rect->SetAnchoredPosition(position);
    if (rect->SizeDelta() != size)
        rect->SetSizeDelta(size);
}

// --- FocusRing ---------------------------------------------------------------------------------

namespace
{
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Limits the radius to half the shorter side, so opposite corners cannot overlap: a 10 by 30
    // box asked for 8 gets 5.
    r = std::max(0.0, std::min({r, w * 0.5, h * 0.5}));
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}
} // namespace

void FocusRing::OnLateUpdate()
{
    // Runs late in the frame to follow a control that moved or scrolled, and to notice scopes that
    // changed without a key. It may deactivate the ring's own object.
    if (UIEventRouter* events = UIEventRouter::Current())
        events->Focus().Refresh();
}

void FocusRing::Draw(cairo_t* cr, const cairo_matrix_t& localToPixels, float alpha) const
{
    const RectTransform* rect = GetRectTransform();
    if (!rect)
        return;
    const Rect local = rect->GetRect();
    double x0 = local.X, y0 = local.Y, x1 = local.XMax(), y1 = local.YMax();
    cairo_matrix_transform_point(&localToPixels, &x0, &y0);
    cairo_matrix_transform_point(&localToPixels, &x1, &y1);
    // The matrix may flip an axis, so the transformed corners are put in order again before use.
    const double x = std::min(x0, x1), y = std::min(y0, y1);
    const double w = std::abs(x1 - x0), h = std::abs(y1 - y0);
    const double k = std::max(1.0f, Screen::Density());
    const double outer = OuterWidth * k, inner = InnerWidth * k;
    if (w <= 2 * outer || h <= 2 * outer)
        return;
    cairo_save(cr);
    // The coordinates are already in pixels; keeping the caller's matrix would transform them
    // twice and scale the line widths.
    cairo_identity_matrix(cr);
    const double radius = std::min(w, h) * 0.18;
    // A stroke is centred on its path, so the path is inset by half the width. With outer 2 and
    // inner 1, the outer line covers 0 to 2 from the edge, and the inner one, centred at 2.5,
    // covers 2 to 3.
    RoundedRect(cr, x + outer / 2, y + outer / 2, w - outer, h - outer, radius);
    cairo_set_source_rgba(cr, Outer.R, Outer.G, Outer.B, Outer.A * alpha);
    cairo_set_line_width(cr, outer);
    cairo_stroke(cr);
    RoundedRect(cr, x + outer + inner / 2, y + outer + inner / 2, w - 2 * outer - inner,
                h - 2 * outer - inner, std::max(0.0, radius - outer));
    cairo_set_source_rgba(cr, Inner.R, Inner.G, Inner.B, Inner.A * alpha);
    cairo_set_line_width(cr, inner);
    cairo_stroke(cr);
    cairo_restore(cr);
}
} // namespace platform
