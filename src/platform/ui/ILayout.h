#pragma once
// The layout protocol. A layout pass over a tree runs, per axis (horizontal first, since heights
// of wrapped text depend on widths):
//   1. CalculateLayoutInput* on every layout element, children before parents, so a group can
//      sum up its children's sizes;
//   2. SetLayout* on every controller, parents before children: self-controllers (size fitters)
//      first, then groups, which size and place their children.
// Sizes are canvas units; a negative value means "no opinion" and is skipped.

namespace platform
{
class ILayoutSizeSource
{
public:
    virtual ~ILayoutSizeSource() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float MinWidth() const = 0;
    virtual float PreferredWidth() const = 0;
    virtual float FlexibleWidth() const = 0;
    virtual float MinHeight() const = 0;
    virtual float PreferredHeight() const = 0;
    virtual float FlexibleHeight() const = 0;
    // Among several elements on one object, the highest priority with an opinion wins.
    virtual int LayoutPriority() const { return 0; }
};

class ILayoutSetter
{
public:
    virtual ~ILayoutSetter() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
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
    virtual bool IgnoreLayout() const = 0;
};
} // namespace platform
