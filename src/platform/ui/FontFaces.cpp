#include "platform/ui/FontFaces.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cairo-ft.h>
#include <condition_variable>
#include <deque>
#include <ft2build.h>
#include <memory>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>
#include <thread>

namespace platform
{
namespace
{
constexpr std::size_t MaxFiles = 16; // FontFiles() holds fewer

struct Slot
{
    std::mutex Mutex;
    std::atomic<bool> Done{false};
    FontFace* Face = nullptr; // never freed: cairo may hold its faces until the process ends
};

std::array<Slot, MaxFiles>& Slots()
{
    // Never destroyed: the worker may still be loading while the process exits.
    static auto& slots = *new std::array<Slot, MaxFiles>;
    return slots;
}

// The worker that loads faces and warms text ahead of use, one job after another. At exit the
// jobs not started are dropped and the one running is waited for.
struct Background
{
    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<std::function<void()>> Jobs;
    bool Busy = false, Stopping = false;
    std::thread Worker;

    void Run()
    {
        std::unique_lock lock(Mutex);
        for (;;)
        {
            Changed.wait(lock, [&] { return Stopping || !Jobs.empty(); });
            if (Stopping)
                return;
            std::function<void()> job = std::move(Jobs.front());
            Jobs.pop_front();
            Busy = true;
            lock.unlock();
            job();
            lock.lock();
            Busy = false;
            Changed.notify_all();
        }
    }
    ~Background()
    {
        {
            std::lock_guard lock(Mutex);
            Stopping = true;
            Jobs.clear();
        }
        Changed.notify_all();
        if (Worker.joinable())
            Worker.join();
    }
};

// HarfBuzz makes its tables (languages, shapers, Unicode functions) on first use and frees them from
// exit handlers it registers then. Shaping once here, before the worker exists, registers those
// handlers before the worker's own end, so at exit they run after it, once the job in hand (which
// may still be shaping) is done.
bool ShapeOnceBeforeTheWorker()
{
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, "a", 1, 0, 1);
    hb_buffer_set_language(buffer, hb_language_get_default());
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(hb_font_get_empty(), buffer, nullptr, 0);
    hb_buffer_destroy(buffer);
    return true;
}

Background& TheBackground()
{
    [[maybe_unused]] static const bool shaped = ShapeOnceBeforeTheWorker();
    static Background background;
    return background;
}

// FreeType's own face over the shared bytes, released with the cairo face that uses it.
struct DrawingFace
{
    FT_Library Library = nullptr;
    FT_Face Face = nullptr;
    hb_blob_t* Blob = nullptr;
};

void ReleaseDrawingFace(void* data)
{
    auto* drawing = static_cast<DrawingFace*>(data);
    if (drawing->Face)
        FT_Done_Face(drawing->Face);
    if (drawing->Library)
        FT_Done_FreeType(drawing->Library);
    hb_blob_destroy(drawing->Blob);
    delete drawing;
}

const cairo_user_data_key_t DrawingFaceKey{};
} // namespace

FontFace::~FontFace()
{
    hb_font_destroy(m_Shaper);
    hb_blob_destroy(m_Blob);
}

bool FontFace::HasGlyph(char32_t c) const
{
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(m_Shaper, c, &glyph) && glyph != 0;
}

cairo_font_face_t* FontFace::Drawing(Synthesis synthesis) const
{
    const auto which = static_cast<unsigned>(synthesis) & 3u;
    std::lock_guard lock(m_DrawingMutex);
    if (m_Drawing[which])
        return m_Drawing[which];
    // One FreeType face per cairo face: cairo sets the face's size as it draws, and two cairo faces
    // on one FreeType face would undo each other's size.
    auto* drawing = new DrawingFace;
    drawing->Blob = hb_blob_reference(m_Blob);
    unsigned length = 0;
    const char* bytes = hb_blob_get_data(m_Blob, &length);
    if (FT_Init_FreeType(&drawing->Library) != 0 ||
        FT_New_Memory_Face(drawing->Library, reinterpret_cast<const FT_Byte*>(bytes),
                           static_cast<FT_Long>(length), m_Index, &drawing->Face) != 0)
    {
        ReleaseDrawingFace(drawing);
        return nullptr;
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(drawing->Face, FT_LOAD_COLOR);
    if (cairo_font_face_set_user_data(face, &DrawingFaceKey, drawing, ReleaseDrawingFace) !=
        CAIRO_STATUS_SUCCESS)
    {
        cairo_font_face_destroy(face);
        ReleaseDrawingFace(drawing);
        return nullptr;
    }
    unsigned flags = 0;
    if (which & static_cast<unsigned>(Synthesis::Bold))
        flags |= CAIRO_FT_SYNTHESIZE_BOLD;
    if (which & static_cast<unsigned>(Synthesis::Oblique))
        flags |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
    if (flags)
        cairo_ft_font_face_set_synthesize(face, flags);
    m_Drawing[which] = face;
    return face;
}

const FontFace* FontFaces::Get(std::size_t file)
{
    const auto files = FontFiles();
    if (file >= files.size() || file >= MaxFiles)
        return nullptr;
    Slot& slot = Slots()[file];
    if (slot.Done.load(std::memory_order_acquire))
        return slot.Face;
    std::lock_guard lock(slot.Mutex);
    if (slot.Done.load(std::memory_order_relaxed))
        return slot.Face;
    if (const std::optional<FontLocation> location = DefaultFontSource().Locate(files[file]))
    {
        // The file is mapped once; shaping reads it through HarfBuzz and drawing through FreeType.
        hb_blob_t* blob = hb_blob_create_from_file_or_fail(location->Path.c_str());
        if (blob && location->Index >= 0 && static_cast<unsigned>(location->Index) < hb_face_count(blob))
        {
            hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(location->Index));
            auto* face = new FontFace;
            face->m_File = &files[file];
            face->m_Blob = blob;
            face->m_Index = location->Index;
            face->m_UnitsPerEm = std::max(1u, hb_face_get_upem(hbFace));
            face->m_Shaper = hb_font_create(hbFace);
            hb_face_destroy(hbFace);
            const int upem = static_cast<int>(face->m_UnitsPerEm);
            hb_font_set_scale(face->m_Shaper, upem, upem);
            hb_font_extents_t extents{};
            if (hb_font_get_h_extents(face->m_Shaper, &extents) && extents.ascender > 0)
            {
                face->m_Ascent = extents.ascender / face->m_UnitsPerEm;
                face->m_Descent = -extents.descender / face->m_UnitsPerEm;
            }
            hb_font_make_immutable(face->m_Shaper);
            slot.Face = face;
        }
        else
            hb_blob_destroy(blob);
    }
    slot.Done.store(true, std::memory_order_release);
    return slot.Face;
}

bool FontFaces::IsLoaded(std::size_t file)
{
    return file < MaxFiles && Slots()[file].Done.load(std::memory_order_acquire);
}

void FontFaces::LoadInBackground(std::vector<std::size_t> files)
{
    RunInBackground(
        [files = std::move(files)]
        {
            for (const std::size_t file : files)
                Get(file);
        });
}

void FontFaces::RunInBackground(std::function<void()> job)
{
#ifdef __EMSCRIPTEN__
    (void)job;
#else
    Background& background = TheBackground();
    std::lock_guard lock(background.Mutex);
    background.Jobs.push_back(std::move(job));
    if (!background.Worker.joinable())
        background.Worker = std::thread([&background] { background.Run(); });
    background.Changed.notify_all();
#endif
}

void FontFaces::WaitForBackground()
{
    Background& background = TheBackground();
    std::unique_lock lock(background.Mutex);
    background.Changed.wait(lock, [&] { return background.Jobs.empty() && !background.Busy; });
}
} // namespace platform
