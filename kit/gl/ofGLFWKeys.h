// Turning GLFW's keyboard and mouse codes into the kit's (kit/core/ofEvents.h).
// Printable keys give the character the keyboard layout prints on them, in lower case, or in upper case
// for a letter while Shift is held (Shift changes nothing else: Shift+1 is still '1'); the blank is 32;
// keys without a character give their OF_KEY_* code, or 0 when the kit has none (such keys are dropped).
// Pure functions, safe on any thread.
#pragma once

// glfwKey: GLFW_KEY_*; layoutName: what glfwGetKeyName gives for the key (null when it has no name);
// glfwMods: GLFW_MOD_* bits. Returns the kit's key code, 0 for none.
int ofKeyFromGLFW(int glfwKey, const char* layoutName, int glfwMods);
// GLFW_MOD_* bits to OF_MOD_* bits.
int ofModifiersFromGLFW(int glfwMods);
// GLFW_MOUSE_BUTTON_* to the kit's button numbers (0 left, 1 right, 2 middle); -1 for other buttons.
int ofMouseButtonFromGLFW(int glfwButton);
