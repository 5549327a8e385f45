// `zelcap-ocr`: recognises the text of one picture with Tesseract and ends
// (recognition/RecognitionProtocol.h says what goes in and out, and why this
// is a process of its own). The program never links Tesseract: its idle
// memory stays as it was.

#include "recognition/RecognitionProtocol.h"

#include <tesseract/baseapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace recognition;

// Where Debian's language packs put the models.
constexpr char kTessdata[] = "/usr/share/tesseract-ocr/5/tessdata";

bool readExactly(void* into, std::size_t size) {
    return std::fread(into, 1, size, stdin) == size;
}

bool readHeader(int& width, int& height) {
    char line[64] = {};
    if (!std::fgets(line, sizeof line, stdin)) {
        return false;
    }
    char magic[8] = {};
    if (std::sscanf(line, "%7s %d %d", magic, &width, &height) != 3 ||
        std::strcmp(magic, kRequestMagic) != 0) {
        return false;
    }
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           static_cast<long long>(width) * height <= kMaxPixels;
}

std::string missingPackages() {
    const char* prefix = std::getenv("TESSDATA_PREFIX");
    const std::string folder = prefix ? prefix : kTessdata;
    std::string missing;
    for (const char* language : {"chi_sim", "eng"}) {
        const std::string file = folder + "/" + language + ".traineddata";
        if (std::FILE* f = std::fopen(file.c_str(), "rb")) {
            std::fclose(f);
            continue;
        }
        missing += missing.empty() ? "" : " ";
        missing +=
            std::strcmp(language, "eng") == 0 ? "tesseract-ocr-eng" : "tesseract-ocr-chi-sim";
    }
    return missing;
}

void limitMemory() {
#if !defined(__SANITIZE_ADDRESS__)
    // A picture that makes the recogniser run away fails here, not on the
    // desktop: 2 GiB of address space is some ten times what the largest
    // picture needs.
    const rlimit limit{2ull << 30, 2ull << 30};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

} // namespace

int main() {
    limitMemory();
    // One thread: the recogniser's threads gain little on a short text and
    // take the cores the desktop is using.
    setenv("OMP_THREAD_LIMIT", "1", 1);
    int width = 0;
    int height = 0;
    if (!readHeader(width, height)) {
        std::fputs("zelcap-ocr: a picture header was expected\n", stderr);
        return kExitBadRequest;
    }
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) *
                                      static_cast<std::size_t>(height));
    if (!readExactly(pixels.data(), pixels.size())) {
        std::fputs("zelcap-ocr: the picture ended early\n", stderr);
        return kExitBadRequest;
    }
    const std::string missing = missingPackages();
    if (!missing.empty()) {
        std::fputs(missing.c_str(), stdout);
        return kExitMissingLanguage;
    }
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(nullptr, kLanguages, tesseract::OEM_LSTM_ONLY) != 0) {
        return kExitRecogniserFailed;
    }
    // One block of lines, as an interface's text stands: measured on
    // rendered interface text, it kept the lines in order where the
    // automatic layout split them into columns.
    api->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    // The screen's pixels are taken 1:1: 96 to the inch, which also keeps
    // the recogniser from warning about a missing resolution.
    api->SetImage(pixels.data(), width, height, 1, width);
    api->SetSourceResolution(96);
    const std::unique_ptr<char[]> text(api->GetUTF8Text());
    if (!text) {
        return kExitRecogniserFailed;
    }
    std::fputs(text.get(), stdout);
    api->End();
    return std::fflush(stdout) == 0 ? kExitDone : kExitRecogniserFailed;
}
