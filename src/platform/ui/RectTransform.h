#pragma once
// A UI rectangle. It sits on a scene object beside its Transform and drives the Transform's local x
// and y: the rectangle is placed inside the parent's rectangle by anchors (normalised points of
// the parent rectangle), a pivot (normalised point of this rectangle), an anchored position (the
// pivot's offset from the anchor reference point) and a size delta (what the size adds to the
// anchors' span). Units are canvas units, y up; the local origin is the pivot.
//
//   size           = parentSize * (AnchorMax - AnchorMin) + SizeDelta
//   local position = parentMin + parentSize * lerp(AnchorMin, AnchorMax, Pivot) + AnchoredPosition
//
// Setters update this rectangle and its descendants at once. Reading is always current: a
// rectangle re-derives itself when its parent changed size or the object was moved under another
// parent (keeping its anchored layout). Code that moves the Transform's x or y directly shifts the
// anchored position by the same amount, so both views stay in agreement. Rotation, scale and z are
// the Transform's own and are left alone.
// Frame thread only, like every component.

#include "platform/render/Rect.h"
#include "platform/scene/Component.h"

#include <array>
#include <glm/glm.hpp>

namespace platform
{
class RectTransform final : public Component
{
public:
    enum class Axis
    {
        Horizontal = 0,
        Vertical = 1
    };
    enum class Edge
    {
        Left,
        Right,
        Top,
        Bottom
    };

    RectTransform() = default;
    RectTransform(const RectTransform& other);

    glm::vec2 AnchorMin() const { return m_AnchorMin; }
    glm::vec2 AnchorMax() const { return m_AnchorMax; }
    glm::vec2 Pivot() const { return m_Pivot; }
    glm::vec2 AnchoredPosition() const;
    glm::vec2 SizeDelta() const { return m_SizeDelta; }
    void SetAnchorMin(glm::vec2 value);
    void SetAnchorMax(glm::vec2 value);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 value);
    void SetAnchoredPosition(glm::vec2 value);
    void SetSizeDelta(glm::vec2 value);

    // The lower-left and upper-right corners relative to their anchors.
    glm::vec2 OffsetMin() const;
    glm::vec2 OffsetMax() const;
    void SetOffsetMin(glm::vec2 value);
    void SetOffsetMax(glm::vec2 value);

    // The rectangle in local space (origin at the pivot).
    Rect GetRect() const;
    glm::vec2 Size() const { return GetRect().Size(); }

    // Sets the size along one axis, keeping the anchors (the size delta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the rectangle to one parent edge at `inset` from it with the given size along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Corners in local or world space: bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(std::array<glm::vec3, 4>& corners) const;
    void GetWorldCorners(std::array<glm::vec3, 4>& corners) const;

    // The RectTransform of the parent object, or null.
    RectTransform* ParentRect() const;

    // Re-derives this rectangle and its ancestors if anything they depend on changed. Readers call it.
    void EnsureUpToDate() const;
    // The same for this rectangle alone, when its parent is known to be up to date (tree walks that
    // visit parents first).
    void EnsureUpToDateBelowParent() const { Sync(false, false); }

protected:
    void OnEnable() override;

private:
    // Brings this rectangle up to date assuming its parent is: adopts a direct move of the Transform,
    // recomputes when forced or when the parent changed; with `children`, descendants follow.
    void Sync(bool force, bool children) const;
    void Apply(const RectTransform* parent) const;
    void NotifyDimensionsChanged() const;
    // Setters: catch up first, change, then push the result down the subtree.
    template <class F> void Change(F&& change);

    glm::vec2 m_AnchorMin{0.5f};
    glm::vec2 m_AnchorMax{0.5f};
    glm::vec2 m_Pivot{0.5f};
    mutable glm::vec2 m_AnchoredPosition{0.0f};
    glm::vec2 m_SizeDelta{100.0f};

    // Derived state: what the last Apply saw and produced.
    mutable Rect m_Rect{-50.0f, -50.0f, 100.0f, 100.0f};
    mutable const RectTransform* m_ParentSeen = nullptr;
    mutable const void* m_ParentObjectSeen = nullptr;
    mutable Rect m_ParentRectSeen;
    mutable glm::vec2 m_AppliedLocal{0.0f};
    mutable bool m_Applied = false;
};
} // namespace platform
