#pragma once
// The loaded font faces: each file of FontFiles() opened once, on first use or ahead of it on a
// worker, and kept for the process's life. A face gives HarfBuzz its font for shaping and cairo its
// faces for drawing, plain or with bold or slant synthesised for a file that lacks the style.
// Any thread: a face loads once under a lock (another asker waits for it) and is then read-only,
// and its cairo faces are made on first use under the face's own lock, so text is laid out and
// drawn on the worker and the frame thread at once. A background job must not call
// WaitForBackground (it would wait for itself).

#include "platform/ui/FontSource.h"

#include <cairo.h>
#include <cstddef>
#include <functional>
#include <hb.h>
#include <mutex>
#include <vector>

namespace platform
{
enum class Synthesis : unsigned
{
    None = 0,
    Bold = 1,
    Oblique = 2,
    BoldOblique = 3
};

class FontFace
{
public:
    ~FontFace();
    const FontFile& File() const { return *m_File; }
    // HarfBuzz's font, scaled to font units (one unit is 1 / UnitsPerEm() of the size).
    hb_font_t* Shaper() const { return m_Shaper; }
    double UnitsPerEm() const { return m_UnitsPerEm; }
    // Above and below the baseline, as fractions of the size.
    double Ascent() const { return m_Ascent; }
    double Descent() const { return m_Descent; }
    bool HasGlyph(char32_t c) const;
    // The cairo face drawing this file with `synthesis`, made on first use; any thread.
    cairo_font_face_t* Drawing(Synthesis synthesis) const;

private:
    friend class FontFaces;
    FontFace() = default;
    const FontFile* m_File = nullptr;
    hb_blob_t* m_Blob = nullptr;
    hb_font_t* m_Shaper = nullptr;
    int m_Index = 0;
    double m_UnitsPerEm = 1000.0;
    double m_Ascent = 0.8, m_Descent = 0.2;
    mutable std::mutex m_DrawingMutex;
    mutable cairo_font_face_t* m_Drawing[4] = {};
};

class FontFaces
{
public:
    // The face of FontFiles()[file], loaded now unless it is already; nullptr when the file is not
    // installed. Waits while a worker is loading that same face. Any thread.
    static const FontFace* Get(std::size_t file);
    // Whether the face is loaded already (or known to be missing), without loading it.
    static bool IsLoaded(std::size_t file);
    // Starts loading these faces on a worker, so that the first frame drawing text finds them
    // ready. The browser build has no threads: there each face loads when it is first used.
    static void LoadInBackground(std::vector<std::size_t> files);
    // Runs `job` on the text worker after the jobs before it; the browser build drops it.
    static void RunInBackground(std::function<void()> job);
    // Waits until the worker has nothing left to do.
    static void WaitForBackground();
};
} // namespace platform
