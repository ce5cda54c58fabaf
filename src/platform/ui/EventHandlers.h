#pragma once
// The pointer handler interfaces. A component implements the ones it cares about; the event
// system delivers each event to the nearest object, from the hit object up through its parents,
// that has an active component implementing the interface, and calls that object's handlers in
// component order until one marks the event used.

namespace platform
{
class PointerEvent;

class IPointerEnterHandler
{
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEvent& eventData) = 0;
};

class IPointerExitHandler
{
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEvent& eventData) = 0;
};

class IPointerDownHandler
{
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEvent& eventData) = 0;
};

class IPointerUpHandler
{
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEvent& eventData) = 0;
};

// Press and release on the same object without a drag in between.
class IPointerClickHandler
{
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEvent& eventData) = 0;
};

// Every move of a pointer over the object (pressed or hovering).
class IPointerMoveHandler
{
public:
    virtual ~IPointerMoveHandler() = default;
    virtual void OnPointerMove(PointerEvent& eventData) = 0;
};

// At the press, on the object that would receive a drag.
class IInitializePotentialDragHandler
{
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEvent& eventData) = 0;
};

class IBeginDragHandler
{
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEvent& eventData) = 0;
};

class IDragHandler
{
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEvent& eventData) = 0;
};

class IEndDragHandler
{
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEvent& eventData) = 0;
};

// A drag released over the object.
class IDropHandler
{
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEvent& eventData) = 0;
};

// Mouse wheel over the object.
class IScrollHandler
{
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEvent& eventData) = 0;
};
} // namespace platform
