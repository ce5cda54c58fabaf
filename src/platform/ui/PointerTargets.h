#pragma once
// The pointer target interfaces. A component implements the ones it cares about; the event
// system delivers each event to the nearest object, from the hit object up through its parents,
// that has an active component implementing the interface, and calls that object's handlers in
// component order until one marks the event handled.
// Implemented by components and called by the event router: frame thread only.

namespace platform
{
class PointerEvent;

class IHoverEnterTarget
{
public:
    virtual ~IHoverEnterTarget() = default;
    virtual void OnHoverEnter(PointerEvent& pointerEvent) = 0;
};

class IHoverExitTarget
{
public:
    virtual ~IHoverExitTarget() = default;
    virtual void OnHoverExit(PointerEvent& pointerEvent) = 0;
};

class IPressTarget
{
public:
    virtual ~IPressTarget() = default;
    virtual void OnPress(PointerEvent& pointerEvent) = 0;
};

class IReleaseTarget
{
public:
    virtual ~IReleaseTarget() = default;
    virtual void OnReleased(PointerEvent& pointerEvent) = 0;
};

// Press and release on the same object without a drag in between.
class ITapTarget
{
public:
    virtual ~ITapTarget() = default;
    virtual void OnTap(PointerEvent& pointerEvent) = 0;
};

// Every move of a pointer over the object (pressed or hovering).
class IPointerMoveTarget
{
public:
    virtual ~IPointerMoveTarget() = default;
    virtual void OnPointerMoved(PointerEvent& pointerEvent) = 0;
};

// At the press, on the object that would receive a drag.
class IDragArmTarget
{
public:
    virtual ~IDragArmTarget() = default;
    virtual void OnDragArmed(PointerEvent& pointerEvent) = 0;
};

class IDragStartTarget
{
public:
    virtual ~IDragStartTarget() = default;
    virtual void OnDragStart(PointerEvent& pointerEvent) = 0;
};

class IDragMoveTarget
{
public:
    virtual ~IDragMoveTarget() = default;
    virtual void OnDragMove(PointerEvent& pointerEvent) = 0;
};

class IDragEndTarget
{
public:
    virtual ~IDragEndTarget() = default;
    virtual void OnDragEnd(PointerEvent& pointerEvent) = 0;
};

// A drag released over the object.
class IDropReceiver
{
public:
    virtual ~IDropReceiver() = default;
    virtual void OnDropReceived(PointerEvent& pointerEvent) = 0;
};

// Mouse wheel over the object.
class IWheelTarget
{
public:
    virtual ~IWheelTarget() = default;
    virtual void OnWheel(PointerEvent& pointerEvent) = 0;
};
} // namespace platform
