#pragma once
// The layout protocol. A layout pass over a tree runs, per axis (horizontal first, since heights
// of wrapped text depend on widths):
//   1. Collect* on every layout element, children before parents, so a group can
//      sum up its children's sizes;
//   2. Place* on every controller, parents before children: self-controllers (size fitters)
//      first, then groups, which size and place their children.
// Each element states three sizes per axis: the least it can take, its natural size, and its
// stretch, its share of the room left over. Sizes are canvas units; a negative value means "no
// opinion" and is skipped.
// Implemented by components and called by the layout pass: frame thread only.

namespace platform
{
class ILayoutSizeSource
{
public:
    virtual ~ILayoutSizeSource() = default;
    virtual void CollectWidths() {}
    virtual void CollectHeights() {}
    virtual float LeastWidth() const = 0;
    virtual float NaturalWidth() const = 0;
    virtual float StretchWidth() const = 0;
    virtual float LeastHeight() const = 0;
    virtual float NaturalHeight() const = 0;
    virtual float StretchHeight() const = 0;
    // Among several elements on one object, the highest priority with an opinion wins.
    virtual int SizePriority() const { return 0; }
};

class ILayoutSetter
{
public:
    virtual ~ILayoutSetter() = default;
    virtual void PlaceHorizontally() = 0;
    virtual void PlaceVertically() = 0;
};

// Controls its children (runs after the self-controllers of its object).
class ILaysOutChildren : public ILayoutSetter
{
};

// Controls its own object's rectangle.
class ILaysOutSelf : public ILayoutSetter
{
};

// An object that layout groups leave out.
class ILayoutOptOut
{
public:
    virtual ~ILayoutOptOut() = default;
    virtual bool LeftOutOfLayout() const = 0;
};
} // namespace platform
