#include "linux/tesseractrecognizer.h"

#include "textlineassembly.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <QThreadPool>

#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr char kLanguage[] = "eng";
// Screen text; Tesseract warns and guesses when it is given no resolution.
constexpr int kScreenDotsPerInch = 96;

struct Engine
{
    std::unique_ptr<tesseract::TessBaseAPI> api;
    bool failed = false;
};

std::unique_ptr<tesseract::TessBaseAPI> createEngine(TesseractRecognizer::Mode mode)
{
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    std::vector<std::string> names = {"debug_file"};
    std::vector<std::string> values = {"/dev/null"};
    if (mode == TesseractRecognizer::Mode::Fast) {
        names.insert(names.end(), {"load_system_dawg", "load_freq_dawg"});
        values.insert(values.end(), {"0", "0"});
    }
    if (api->Init(nullptr, kLanguage, tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0)
        return nullptr;
    // Screens are not pages: the page layout analysis takes a terminal's aligned words for table columns
    // and a window with a dark background for a picture, whose text it never reads. Every word is found
    // on its own, and the words are put into lines here.
    api->SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
    return api;
}

// One engine per thread and mode: a TessBaseAPI must never be shared between threads.
tesseract::TessBaseAPI* engineForThisThread(TesseractRecognizer::Mode mode)
{
    thread_local Engine engines[2];
    Engine& engine = engines[mode == TesseractRecognizer::Mode::Fast ? 0 : 1];
    if (!engine.api && !engine.failed) {
        engine.api = createEngine(mode);
        engine.failed = !engine.api;
    }
    return engine.api.get();
}

// Whether the model loads is learnt once, by loading it on another thread and letting it go: an engine
// holds tens of MiB and takes a few hundred milliseconds to load, and the thread that asks (often the GUI
// thread, for a menu item) may never recognise anything. The load runs on the global pool, which the
// application waits for as it ends (a load still running at exit would meet Tesseract's statics being
// destroyed), and on a reserved thread, so that it starts at once even while pool threads wait for it.
std::shared_future<bool> modelLoads()
{
    static const std::shared_future<bool> loads = [] {
        auto answer = std::make_shared<std::promise<bool>>();
        std::shared_future<bool> loaded = answer->get_future().share();
        QThreadPool* pool = QThreadPool::globalInstance();
        pool->reserveThread();
        pool->startOnReservedThread(
            [answer] { answer->set_value(createEngine(TesseractRecognizer::Mode::Fast) != nullptr); });
        return loaded;
    }();
    return loads;
}

QString wordText(tesseract::ResultIterator* iterator)
{
    const std::unique_ptr<char[]> text(iterator->GetUTF8Text(tesseract::RIL_WORD));
    return text ? QString::fromUtf8(text.get()).trimmed() : QString();
}

QList<TextLineRegion> recognizedWords(tesseract::ResultIterator* iterator)
{
    QList<TextLineRegion> words;
    do {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!iterator->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
            continue;
        TextLineRegion word;
        word.text = wordText(iterator);
        // Layout analysis also reports blocks of picture or noise without text.
        if (word.text.isEmpty())
            continue;
        word.rect = QRectF(left, top, right - left, bottom - top);
        word.confidence = qBound(0.0, double(iterator->Confidence(tesseract::RIL_WORD)) / 100.0, 1.0);
        words.append(word);
    } while (iterator->Next(tesseract::RIL_WORD));
    return words;
}

}

TesseractRecognizer::TesseractRecognizer()
{
    modelLoads();
}

bool TesseractRecognizer::isAvailable() const
{
    return modelLoads().get();
}

std::optional<QList<TextLineRegion>> TesseractRecognizer::recognizeLines(const QImage& image, Mode mode) const
{
    QList<TextLineRegion> lines;
    if (image.isNull())
        return lines;
    tesseract::TessBaseAPI* api = engineForThisThread(mode);
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    if (!api || grey.isNull())
        return std::nullopt;
    api->SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    api->SetSourceResolution(kScreenDotsPerInch);
    if (api->Recognize(nullptr) != 0) {
        api->Clear();
        return std::nullopt;
    }
    const std::unique_ptr<tesseract::ResultIterator> iterator(api->GetIterator());
    if (iterator)
        lines = TextLineAssembly::linesOfWords(recognizedWords(iterator.get()));
    api->Clear();
    return lines;
}
