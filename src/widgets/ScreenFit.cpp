#include "widgets/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// The window manager's title bar and frame are not yet known when a window is first sized.
constexpr int frameAllowanceWidth = 16;
constexpr int frameAllowanceHeight = 40;

}  // namespace

void fitOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QSize room = screen->availableGeometry().size() - QSize(frameAllowanceWidth, frameAllowanceHeight);
    const QSize fitted = window->size().boundedTo(room).expandedTo(window->minimumSizeHint());
    if (fitted != window->size()) window->resize(fitted);
}
