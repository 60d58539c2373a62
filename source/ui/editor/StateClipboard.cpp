/*
 * A function-local static, so racing first calls still construct one clipboard.
 */
#include "StateClipboard.h"

StateClipboard& stateClipboardLock()
{
    static StateClipboard clipboard;
    return clipboard;
}
