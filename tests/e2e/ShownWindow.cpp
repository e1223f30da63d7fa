/*
 * Reads the X11 display through XCB for the tests. The window manager's _NET_CLIENT_LIST gives the
 * managed windows, and describe turns a viewable one into a ShownWindow with its title, client
 * area, frame and size hints. The lookups all, titled, focused, active and now build on these two,
 * while misfit, resize and minimise act on a described window. screenPicture grabs pixels from the
 * root window, and keepPicture and outlineOfColour save and search such pictures.
 */
#include "e2e/ShownWindow.h"

#include <QDir>

#include <cstdlib>
#include <memory>

namespace {

// XCB replies are allocated for the caller to free, so they are held with std::free as deleter; a
// failed request leaves the pointer null.
template<typename Reply> using ShownReply = std::unique_ptr<Reply, decltype(&std::free)>;

template<typename Reply> ShownReply<Reply> shownReply(Reply *reply)
{
    return ShownReply<Reply>(reply, &std::free);
}

bool isViewableWindow(const X11Connection &x11, xcb_window_t window)
{
    const auto attributes = shownReply(xcb_get_window_attributes_reply(
        x11.raw(), xcb_get_window_attributes(x11.raw(), window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

QList<xcb_window_t> managedWindows(const X11Connection &x11)
{
    const QByteArray list = x11.property(x11.root(), "_NET_CLIENT_LIST");
    QList<xcb_window_t> windows;
    // The property packs 32-bit window ids one after another; the bound drops any trailing partial
    // id.
    for (qsizetype at = 0; at + qsizetype(sizeof(xcb_window_t)) <= list.size();
         at += sizeof(xcb_window_t))
        windows.append(*reinterpret_cast<const xcb_window_t *>(list.constData() + at));
    return windows;
}

QRect areaOnScreen(const X11Connection &x11, xcb_window_t window)
{
    const auto geometry =
        shownReply(xcb_get_geometry_reply(x11.raw(), xcb_get_geometry(x11.raw(), window), nullptr));
    const auto place = shownReply(xcb_translate_coordinates_reply(
        x11.raw(), xcb_translate_coordinates(x11.raw(), window, x11.root(), 0, 0), nullptr));
    // If either request fails, for instance on a destroyed window, the result is an empty rect.
    if (!geometry || !place)
        return {};
    return QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
}

// The ancestor just below the root: the manager's frame, or the window itself.
xcb_window_t outermost(const X11Connection &x11, xcb_window_t window)
{
    // Climbs one parent at a time, stopping when the next parent would be the root or none.
    for (xcb_window_t parent = x11.parentOf(window); parent && parent != x11.root();
         parent = x11.parentOf(window))
        window = parent;
    return window;
}

QString titleOf(const X11Connection &x11, xcb_window_t window)
{
    const QByteArray name = x11.property(window, "_NET_WM_NAME");
    // _NET_WM_NAME is UTF-8; the older WM_NAME is used when it is empty.
    return QString::fromUtf8(name.isEmpty() ? x11.property(window, "WM_NAME") : name);
}

// WM_NORMAL_HINTS: flags, four obsolete fields, then the minimum and maximum sizes.
void readSizeHints(const X11Connection &x11, ShownWindow &shown)
{
    constexpr quint32 minimumGiven = 1u << 4;
    constexpr quint32 maximumGiven = 1u << 5;
    const QByteArray hints = x11.property(shown.id, "WM_NORMAL_HINTS");
    // Nine 32-bit fields are needed to reach the maximum size; shorter hints leave both sizes as
    // invalid QSize.
    if (hints.size() < 9 * 4)
        return;
    const auto *field = reinterpret_cast<const qint32 *>(hints.constData());
    // Bit 4 marks a given minimum and bit 5 a given maximum; flags 0x30, for example, set both
    // sizes.
    if (quint32(field[0]) & minimumGiven)
        shown.minimumSize = QSize(field[5], field[6]);
    if (quint32(field[0]) & maximumGiven)
        shown.maximumSize = QSize(field[7], field[8]);
}

std::optional<ShownWindow> describe(const X11Connection &x11, xcb_window_t window)
{
    // A window that is not viewable counts as not shown.
    if (!isViewableWindow(x11, window))
        return std::nullopt;
    ShownWindow shown;
    shown.id = window;
    shown.title = titleOf(x11, window);
    shown.geometry = areaOnScreen(x11, window);
    // The frame is the outermost ancestor below the root, so under a decorating manager it
    // includes the borders, while geometry is the client area alone.
    shown.frame = areaOnScreen(x11, outermost(x11, window));
    readSizeHints(x11, shown);
    return shown;
}

// The managed window that holds the given window, if one does.
std::optional<ShownWindow> managedHolder(const X11Connection &x11, xcb_window_t window)
{
    const QList<xcb_window_t> managed = managedWindows(x11);
    // The focus may sit on a child window, so the walk goes up to the first ancestor in the client
    // list.
    for (; window && window != x11.root(); window = x11.parentOf(window)) {
        if (managed.contains(window))
            return describe(x11, window);
    }
    return std::nullopt;
}

} // namespace

QList<ShownWindow> ShownWindow::all(const X11Connection &x11)
{
    QList<ShownWindow> shown;
    for (const xcb_window_t window : managedWindows(x11)) {
        if (const std::optional<ShownWindow> one = describe(x11, window))
            shown.append(*one);
    }
    return shown;
}

std::optional<ShownWindow> ShownWindow::titled(const X11Connection &x11, const QString &title)
{
    for (const ShownWindow &window : all(x11)) {
        if (window.title == title)
            return window;
    }
    return std::nullopt;
}

std::optional<ShownWindow> ShownWindow::focused(const X11Connection &x11)
{
    const auto focus =
        shownReply(xcb_get_input_focus_reply(x11.raw(), xcb_get_input_focus(x11.raw()), nullptr));
    // None and PointerRoot name no window.
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return std::nullopt;
    return managedHolder(x11, focus->focus);
}

std::optional<ShownWindow> ShownWindow::active(const X11Connection &x11)
{
    const std::optional<xcb_window_t> window = x11.windowProperty(x11.root(), "_NET_ACTIVE_WINDOW");
    // An id of zero means no window is active.
    return window && *window ? describe(x11, *window) : std::nullopt;
}

std::optional<ShownWindow> ShownWindow::now(const X11Connection &x11) const
{
    return managedWindows(x11).contains(id) ? describe(x11, id) : std::nullopt;
}

QString ShownWindow::misfit(const X11Connection &x11) const
{
    const auto rectText = [](const QRect &r) {
        return QStringLiteral("%1x%2 at %3,%4")
            .arg(r.width())
            .arg(r.height())
            .arg(r.x())
            .arg(r.y());
    };
    const QRect screen = screenRect(x11);
    // The whole frame must lie on screen: a 400x300 frame at 900,0 on a 1024x768 screen reports
    // "400x300 at 900,0 leaves the screen 1024x768 at 0,0".
    if (!screen.contains(frame))
        return title + QStringLiteral(": ") + rectText(frame) +
               QStringLiteral(" leaves the screen ") + rectText(screen);
    // Checked only when the window gave a minimum size.
    if (minimumSize.isValid() &&
        (geometry.width() < minimumSize.width() || geometry.height() < minimumSize.height()))
        return title + QStringLiteral(": ") + rectText(geometry) +
               QStringLiteral(" is smaller than its minimum %1x%2")
                   .arg(minimumSize.width())
                   .arg(minimumSize.height());
    return {};
}

void ShownWindow::resize(const X11Connection &x11, QSize size) const
{
    const uint32_t values[] = {uint32_t(size.width()), uint32_t(size.height())};
    // The change is not awaited, so callers poll now() until the new size shows.
    xcb_configure_window(x11.raw(), id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
    xcb_flush(x11.raw());
}

void ShownWindow::minimise(const X11Connection &x11) const
{
    // Sending WM_CHANGE_STATE with the iconic state to the root, under the substructure masks, is
    // the ICCCM request that the manager iconify the window.
    constexpr uint32_t iconicState = 3;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = x11.atom("WM_CHANGE_STATE");
    event.data.data32[0] = iconicState;
    xcb_send_event(x11.raw(), 0, x11.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(x11.raw());
}

QImage ShownWindow::picture(const X11Connection &x11) const
{
    return screenPicture(x11, frame);
}

QRect screenRect(const X11Connection &x11)
{
    return areaOnScreen(x11, x11.root());
}

QImage screenPicture(const X11Connection &x11, const QRect &area)
{
    // Clipped to the screen first, as the root cannot give pixels outside itself; an area wholly
    // off screen gives a null image.
    const QRect shown = area & screenRect(x11);
    if (shown.isEmpty())
        return {};
    const auto image = shownReply(xcb_get_image_reply(
        x11.raw(),
        xcb_get_image(x11.raw(), XCB_IMAGE_FORMAT_Z_PIXMAP, x11.root(), int16_t(shown.x()),
                      int16_t(shown.y()), uint16_t(shown.width()), uint16_t(shown.height()), ~0u),
        nullptr));
    // The screen of the tests' display is 24 bits deep, held in 32-bit pixels.
    if (!image || image->depth != 24 ||
        xcb_get_image_data_length(image.get()) != shown.width() * shown.height() * 4)
        return {};
    // The QImage wraps the reply's buffer, which is freed when the reply goes out of scope, so
    // copy() takes its own pixels first.
    return QImage(xcb_get_image_data(image.get()), shown.width(), shown.height(),
                  QImage::Format_RGB32)
        .copy();
}

bool keepPicture(const QImage &picture, const QString &name)
{
    const QDir folder(QStringLiteral(QUILLMOOR_E2E_PICTURES_DIR));
    // A null picture is not saved and gives false.
    return QDir().mkpath(folder.path()) && !picture.isNull() &&
           picture.save(folder.filePath(name + QStringLiteral(".png")));
}

std::optional<QRect> outlineOfColour(const QImage &picture, QRgb colour)
{
    // Only horizontal runs of at least 100 pixels of the colour count, so small patches of it,
    // such as text, are left out.
    constexpr int edgeLength = 100;
    QRect box;
    for (int y = 0; y < picture.height(); ++y) {
        int run = 0;
        for (int x = 0; x < picture.width(); ++x) {
            // Alpha is masked off both sides before comparing.
            run = (picture.pixel(x, y) & RGB_MASK) == (colour & RGB_MASK) ? run + 1 : 0;
            // When a run reaches 100, its first 100 pixels join the box at once; each further
            // pixel then adds itself. A 120-pixel run from x=10 adds 10 to 109, then 110 to 129
            // one by one.
            if (run == edgeLength)
                box |= QRect(x - edgeLength + 1, y, edgeLength, 1);
            else if (run > edgeLength)
                box |= QRect(x, y, 1, 1);
        }
    }
    // A box one row high is rejected, so runs must appear on at least two rows.
    return box.height() > 1 ? std::optional<QRect>(box) : std::nullopt;
}
