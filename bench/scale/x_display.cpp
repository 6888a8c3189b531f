/*
 * Runs a private Xvfb display, with openbox when it is installed, and measures from outside what a
 * program started on it shows. A StartWatcher must exist before that program starts, because its
 * constructor asks the root window to report new windows and earlier ones are not reported. Watch
 * then follows window names to find the main window, grabs its picture at intervals and has
 * LookAtRows count list rows by their grid lines and colours. Times are relative to the caller's
 * startedAtMs, and a value left at -1 means the moment was not seen.
 */
#include "bench/scale/x_display.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>

#include "bench/scale/floors.h"
#include "ui/list_metrics.h"

namespace {

// Interns the name, creating the atom if the server lacks it, so a valid atom does not show that
// anyone uses it. A failed request gives XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The time is checked only after a failed attempt, so at least one attempt is made whatever the
// limit. The caller owns the returned connection and must disconnect it.
xcb_connection_t* ConnectWithin(const std::string& display, int limitMs) {
    const double until = MonotonicMs() + limitMs;
    for (;;) {
        xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
        if (!xcb_connection_has_error(connection)) return connection;
        // xcb_connect returns an object even on failure, and it has to be released before the next
        // try.
        xcb_disconnect(connection);
        if (MonotonicMs() > until) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Tests only that the first screen's root carries the property by which a window manager announces
// itself; the window it names is not looked up.
bool WindowManagerRunning(xcb_connection_t* connection) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool found = reply && xcb_get_property_value_length(reply) > 0;
    std::free(reply);
    return found;
}

struct Pixel {
    int r = 0, g = 0, b = 0;
    bool operator==(const Pixel&) const = default;
};

// A picture of a window in the server's 32-bit pixels (blue, green, red, unused).
struct Picture {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    // Does no range check, so callers must keep x and y inside the picture. With a width of 100,
    // pixel (3, 2) starts at byte (2 * 100 + 3) * 4 = 812.
    Pixel At(int x, int y) const {
        const std::uint8_t* p = data + (static_cast<std::size_t>(y) * width + x) * 4;
        return {p[2], p[1], p[0]};
    }
};

const Pixel kGrid{kGridColour.red(), kGridColour.green(), kGridColour.blue()};

// Sum of the three channel differences, from 0 for equal colours to 765 for black against white.
int Distance(const Pixel& a, const Pixel& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Whether a line of text runs through the middle of a cell: the text is black on the row's
// colour, so some of its pixels lie far from it.
bool HasText(const Picture& picture, int left, int right, int middle, const Pixel& background) {
    constexpr int kHalfLine = 6;
    constexpr int kInkPixels = 12;
    // Ink is added up over the whole band of 13 lines, not per line. On white, a grey of 155 is
    // exactly 300 away and does not count, while 154 gives 303 and does.
    int ink = 0;
    for (int y = middle - kHalfLine; y <= middle + kHalfLine; ++y)
        for (int x = left; x < right; ++x)
            if (Distance(picture.At(x, y), background) > 300 && ++ink >= kInkPixels) return true;
    return false;
}

}  // namespace

bool BenchDisplay::Start(int number) {
    name_ = ":" + std::to_string(number);
    server_.start(QStringLiteral("Xvfb"), {QString::fromStdString(name_), QStringLiteral("-screen"),
                                           QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server_.waitForStarted(5000)) return false;
    // waitForStarted only tells that the process runs; the server may not accept clients yet, so
    // the connection is retried.
    xcb_connection_t* connection = ConnectWithin(name_, 5000);
    if (connection == nullptr) return false;
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (!openbox.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(name_));
        manager_.setProcessEnvironment(environment);
        manager_.start(openbox, {QStringLiteral("--sm-disable")});
        const double until = MonotonicMs() + 5000;
        // The assignment keeps the last answer for HasWindowManager. Running out of time here is
        // no failure: Start still returns true.
        while (!(windowManager_ = WindowManagerRunning(connection)) && MonotonicMs() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    xcb_disconnect(connection);
    return true;
}

BenchDisplay::~BenchDisplay() {
    // The window manager is a client of the server, so it is ended first. Each process gets 3
    // seconds to end by itself before it is killed.
    for (QProcess* process : {&manager_, &server_}) {
        if (process->state() == QProcess::NotRunning) continue;
        process->terminate();
        if (!process->waitForFinished(3000)) process->kill();
        process->waitForFinished(1000);
    }
}

StartWatcher::StartWatcher(const std::string& display) {
    connection_ = ConnectWithin(display, 2000);
    if (connection_ == nullptr) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    netWmName_ = Atom(connection_, "_NET_WM_NAME");
    utf8String_ = Atom(connection_, "UTF8_STRING");
    // Every top-level window made from now on is reported.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    // xcb buffers requests; without the flush the server might learn of the mask only after the
    // program has made its window.
    xcb_flush(connection_);
}

StartWatcher::~StartWatcher() {
    if (connection_ != nullptr) xcb_disconnect(connection_);
}

// Property changes are reported by the window itself, so each new window needs its own mask. The
// mask belongs to this connection and leaves the program's own event selection alone.
void StartWatcher::Adopt(unsigned window) {
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
}

// Tries the UTF-8 name first and falls back to the older property when that is missing, empty or
// of another type. A window that has gone gives a null reply and ends in nullopt.
std::optional<std::u16string> StartWatcher::NameOf(unsigned window) {
    for (const auto& [property, type] : {std::pair<unsigned, unsigned>{netWmName_, utf8String_},
                                         {XCB_ATOM_WM_NAME, XCB_ATOM_STRING}}) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1024),
            nullptr);
        if (reply && xcb_get_property_value_length(reply) > 0) {
            const QString name =
                QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                  xcb_get_property_value_length(reply));
            std::free(reply);
            return name.toStdU16String();
        }
        std::free(reply);
    }
    return std::nullopt;
}

// Returns all zeros when the window cannot be read, which Watch treats as a screen that is not
// done.
StartWatcher::Rows StartWatcher::LookAtRows(unsigned window) {
    Rows rows;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
    if (geometry == nullptr) return rows;
    const int width = geometry->width, height = geometry->height;
    std::free(geometry);
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), ~0u),
        nullptr);
    if (image == nullptr) return rows;  // not shown yet
    const Picture picture{xcb_get_image_data(image), width, height};
    // Picture::At relies on four bytes per pixel; a shorter image would be read past its end.
    if (xcb_get_image_data_length(image) < width * height * 4) {
        std::free(image);
        return rows;
    }
    // A row ends in a line of the grid's grey across its columns, under the row's own colour;
    // its first column starts with the grid's vertical line, and the cover sits right of it.
    const int columns = kColumnWidths[0] + kColumnWidths[1];
    std::map<int, int> rowsAtLeft;  // left edge -> rows
    std::map<int, int> coveredAtLeft;
    std::map<int, int> titledAtLeft;
    for (int y = kRowHeight; y < height; ++y) {
        for (int x = 0; x + columns < width; ++x) {
            if (!(picture.At(x, y) == kGrid)) continue;
            int run = x;
            while (run < width && picture.At(run, y) == kGrid) ++run;
            // y is taken as the row's bottom line. If rows were 40 high, y = 100 would give top 61
            // and middle 81. Starting y at kRowHeight keeps top at 1 or more.
            const int top = y - (kRowHeight - 1);
            const int middle = top + kRowHeight / 2;
            // (The cover lies over the first column's own line.)
            const bool rowEnd = run - x >= columns &&
                                !(picture.At(x + kColumnWidths[0] - 2, y - 1) == kGrid) &&
                                picture.At(x + kColumnWidths[0], middle) == kGrid &&
                                picture.At(x + columns, middle) == kGrid &&
                                !(picture.At(x + kColumnWidths[0] - 2, middle) == kGrid);
            // A long grey run alone could be part of a grey area. The pixels just left of the
            // first column's end must therefore not be grey, while both column ends must be grey
            // at mid-height.
            if (rowEnd) {
                ++rowsAtLeft[x];
                const Pixel cover = picture.At(x + kCoverBox / 3, middle);
                const Pixel background = picture.At(x + kColumnWidths[0] - 2, middle);
                // A cover counts once its sampled pixel leaves the row's colour: 8 off in each
                // channel gives 24 and is not enough, 9 gives 27 and is.
                if (Distance(cover, background) > 24) ++coveredAtLeft[x];
                if (HasText(picture, x + kColumnWidths[0] + kTextInset, x + columns - kTextInset,
                            middle, background))
                    ++titledAtLeft[x];
            }
            // Skips the run just examined. The loop's own step then passes over the pixel at run,
            // which is not grey or lies past the edge.
            x = run;
        }
    }
    std::free(image);
    // Chance matches may line up at other left edges, so the edge with the most rows is taken as
    // the list; on a tie the leftmost wins. An edge without covers or titles reads as 0.
    for (const auto& [left, count] : rowsAtLeft) {
        if (count > rows.found) {
            rows.found = count;
            rows.covered = coveredAtLeft[left];
            rows.titled = titledAtLeft[left];
        }
    }
    return rows;
}

SeenStart StartWatcher::Watch(const std::u16string& baseCaption, const std::u16string& suffix,
                              double startedAtMs, double limitMs, bool waitForCaption) {
    SeenStart seen;
    if (connection_ == nullptr) return seen;
    constexpr double kGrabEveryMs = 15;
    constexpr int kSettledGrabs = 8;  // the same rows this many times running: the screen is done
    xcb_window_t main = 0;
    bool sawSuffix = false;
    struct Sample {
        double ms;
        Rows rows;
    };
    std::vector<Sample> samples;
    double nextGrab = 0;
    // Any window whose name begins with baseCaption becomes the main one, and a later match
    // replaces it. The caption time is taken once, when the name equals baseCaption after the
    // suffix was seen, so a plain caption before the suffix does not count.
    const auto lookAtName = [&](xcb_window_t window) {
        const std::optional<std::u16string> name = NameOf(window);
        if (!name || name->rfind(baseCaption, 0) != 0) return;
        main = window;
        if (*name == baseCaption + suffix) sawSuffix = true;
        if (*name == baseCaption && sawSuffix && seen.captionMs < 0)
            seen.captionMs = MonotonicMs() - startedAtMs;
    };
    const auto settled = [&] {
        // The size test must come before back() and the subtraction below, which would wrap on a
        // short list.
        if ((waitForCaption && seen.captionMs < 0) || samples.size() < kSettledGrabs) return false;
        const Rows last = samples.back().rows;
        // An empty list would pass the two comparisons as 0 == 0, so it is refused by itself.
        if (last.found == 0 || last.covered != last.found || last.titled != last.found)
            return false;
        for (std::size_t i = samples.size() - kSettledGrabs; i < samples.size(); ++i)
            if (!(samples[i].rows == last)) return false;
        return true;
    };
    while (MonotonicMs() - startedAtMs < limitMs && !settled()) {
        pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
        // Waits at most 2 ms so that grabs go on without events. The result is ignored because xcb
        // may already have queued events while reading replies.
        poll(&descriptor, 1, 2);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            // The top bit marks events sent by another client and is not part of the type.
            const int type = event->response_type & 0x7F;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                // Listening starts before the name is read; the other way round, a name set
                // between the two steps would be missed.
                Adopt(created->window);
                lookAtName(created->window);  // a name set before we listened
            } else if (type == XCB_PROPERTY_NOTIFY) {
                const auto* changed = reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (changed->atom == netWmName_ || changed->atom == XCB_ATOM_WM_NAME)
                    lookAtName(changed->window);
            }
            std::free(event);
        }
        if (main != 0 && MonotonicMs() >= nextGrab) {
            // Stamped before the grab, so the time taken to fetch and scan the picture is not
            // added to the result.
            const double at = MonotonicMs() - startedAtMs;
            samples.push_back({at, LookAtRows(main)});
            nextGrab = MonotonicMs() + kGrabEveryMs;
        }
    }
    // On a timeout the caption time may still be set, but coversMs stays -1.
    if (!settled()) return seen;
    const int screenRows = samples.back().rows.found;
    // The settled screen is known only some grabs late, so the samples are searched for the first
    // that was as complete. With 12 rows settled, a sample of 12 found, 5 covered is passed over
    // and the first with 12 of each gives the time.
    for (const Sample& sample : samples) {
        if (sample.rows.found >= screenRows && sample.rows.covered >= screenRows &&
            sample.rows.titled >= screenRows) {
            seen.coversMs = sample.ms;
            break;
        }
    }
    return seen;
}
