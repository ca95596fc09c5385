/*
 * Hands the file's path to the page, which offers the download.
 */
#include "host/platform/Downloads.h"

#include "host/platform/BrowserPage.h"

namespace host {

void Downloads::Offer(const std::string& path) {
    BrowserPage::OfferDownload(path);
}

} // namespace host
