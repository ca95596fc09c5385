#pragma once
// A program in a browser page hands control back to the browser once a frame is presented, and
// goes on at the page's next display refresh, so that it never blocks the page. Elsewhere there is
// nobody to hand back to.

namespace host {

class PageFrame {
public:
    static void Yield();
};

} // namespace host
