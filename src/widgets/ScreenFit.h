#pragma once

class QWidget;

// Shrinks a window's size to what its screen leaves free (panels, title bar and frame taken off),
// so a window sized for a large screen still opens whole on a 1024 × 768 one.
void fitOnScreen(QWidget* window);
