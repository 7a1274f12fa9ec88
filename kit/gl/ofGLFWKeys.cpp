/*
 * Translates GLFW codes into the kit's with stateless functions. Keys with a fixed meaning are
 * matched first; the others take a character from the layout name, then the keypad digit, then
 * GLFW's own code. A result of 0 for a key or -1 for a button makes the window's callbacks drop
 * the event.
 */
#include "ofGLFWKeys.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cctype>
#include <cstring>

#include "ofEvents.h"

int ofKeyFromGLFW(int glfwKey, const char* layoutName, int glfwMods) {
    switch (glfwKey) {
        case GLFW_KEY_SPACE: return ' ';
        case GLFW_KEY_ESCAPE: return OF_KEY_ESC;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER: return OF_KEY_RETURN;
        case GLFW_KEY_TAB: return OF_KEY_TAB;
        case GLFW_KEY_BACKSPACE: return OF_KEY_BACKSPACE;
        case GLFW_KEY_DELETE: return OF_KEY_DEL;
        case GLFW_KEY_LEFT: return OF_KEY_LEFT;
        case GLFW_KEY_RIGHT: return OF_KEY_RIGHT;
        case GLFW_KEY_UP: return OF_KEY_UP;
        case GLFW_KEY_DOWN: return OF_KEY_DOWN;
        case GLFW_KEY_PAGE_UP: return OF_KEY_PAGE_UP;
        case GLFW_KEY_PAGE_DOWN: return OF_KEY_PAGE_DOWN;
        case GLFW_KEY_HOME: return OF_KEY_HOME;
        case GLFW_KEY_END: return OF_KEY_END;
        case GLFW_KEY_INSERT: return OF_KEY_INSERT;
        default: break;
    }
    int c = 0;
    // Only a one-byte ASCII name counts. A longer one, such as a two-byte UTF-8 accented letter,
    // leaves c at 0, and because the name is not null the US fallback below is skipped too.
    if (layoutName && std::strlen(layoutName) == 1 && static_cast<unsigned char>(layoutName[0]) < 128)
        c = static_cast<unsigned char>(layoutName[0]);
    else if (glfwKey >= GLFW_KEY_KP_0 && glfwKey <= GLFW_KEY_KP_9)
        c = '0' + (glfwKey - GLFW_KEY_KP_0);
    else if (!layoutName && glfwKey > GLFW_KEY_SPACE && glfwKey <= GLFW_KEY_GRAVE_ACCENT)
        c = glfwKey;  // GLFW's printable codes are the US layout's characters
    if (c == 0 || !std::isprint(c)) return 0;
    // Lower case first, because GLFW's letter codes are capitals: 65 becomes 'a' (97), and only
    // Shift turns it back into 65.
    c = std::tolower(c);
    if ((glfwMods & GLFW_MOD_SHIFT) && std::isalpha(c)) c = std::toupper(c);
    return c;
}

int ofModifiersFromGLFW(int glfwMods) {
    int m = 0;
    if (glfwMods & GLFW_MOD_SHIFT) m |= OF_MOD_SHIFT;
    if (glfwMods & GLFW_MOD_CONTROL) m |= OF_MOD_CONTROL;
    if (glfwMods & GLFW_MOD_ALT) m |= OF_MOD_ALT;
    if (glfwMods & GLFW_MOD_SUPER) m |= OF_MOD_SUPER;
    return m;
}

int ofMouseButtonFromGLFW(int glfwButton) {
    switch (glfwButton) {
        case GLFW_MOUSE_BUTTON_LEFT: return OF_MOUSE_BUTTON_LEFT;
        case GLFW_MOUSE_BUTTON_RIGHT: return OF_MOUSE_BUTTON_RIGHT;
        case GLFW_MOUSE_BUTTON_MIDDLE: return OF_MOUSE_BUTTON_MIDDLE;
        default: return -1;
    }
}
