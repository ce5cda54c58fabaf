#pragma once
// An invisible graphic on top of every canvas that, once asked, takes every pointer ray test until
// the end of the current frame. Whatever changes the UI in reaction to a tap asks for it, so the
// same frame's remaining pointer events cannot reach controls that just appeared or moved.
//
// Its object needs a rectangle covering the screen; creation adds the overlay canvas at the
// highest sorting order if the object has none.

#include "platform/ui/Graphic.h"

#include <cstdint>
#include <vector>

class UIBlocker : public platform::Graphic
{
public:
    static constexpr int SortingOrder = 32767;

    UIBlocker() = default;
    // A copy does not inherit a block in progress.
    UIBlocker(const UIBlocker& other) : Graphic(other) {}

    // Blocks through the first enabled blocker; nothing without one.
    static void Block();
    // The enabled blockers, in enable order.
    static const std::vector<UIBlocker*>& Instances() { return m_Instances; }

    bool IsBlocking() const { return m_ShouldBlock; }

    bool AcceptsHitAt(glm::vec2 screenPoint, const platform::Camera* hitCamera) const override;
    bool HasContent() const override { return false; }

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline std::vector<UIBlocker*> m_Instances;
    bool m_ShouldBlock = false;
    uint64_t m_EndOfFrameHook = 0;
};
