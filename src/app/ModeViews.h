#pragma once
// What the modes show: the screen of a screen mode and the window of a slot mode. A view registers
// itself under the mode that shows it, so a new screen touches its own files and the scene that
// builds it, and the mode finds it without knowing its class. A mode whose view is missing shows
// nothing (the view's defaults below do nothing).

#include "platform/device/ServiceRegistry.h"

#include <functional>

// Views of one kind, found by the mode class that shows them.
template <class View> class ModeViews
{
public:
    // The view registered for Mode, or the one that does nothing.
    template <class Mode> static View& Of() { return platform::OptionalService<View, Mode>::Current(); }
    template <class Mode> static bool Exists() { return platform::OptionalService<View, Mode>::HasCurrent(); }
    // Registers `view` for Mode until the returned registration ends.
    template <class Mode> [[nodiscard]] static platform::ServiceRegistration Register(View& view)
    {
        return platform::OptionalService<View, Mode>::SetCurrent(view);
    }
};

// A screen a mode shows on entry and hides on exit.
class ModeScreen : public ModeViews<ModeScreen>
{
public:
    virtual ~ModeScreen() = default;
    virtual void Show() {}
    virtual void Hide() {}
};

// A slot window: the mode opens it and is told when the user closes it.
class SlotWindow : public ModeViews<SlotWindow>
{
public:
    virtual ~SlotWindow() = default;
    virtual void Open(std::function<void()> /*onClose*/) {}
    // The mode is left another way than by the window's close (editing a slot goes straight to
    // dressing): the window goes, and what its close would restore comes back.
    virtual void Hide() {}
};
