#include "capture/SaveAsFlow.h"

#include "capture/OverlayContext.h"
#include "common/LogCategories.h"
#include "imaging/ImageFileWriter.h"

namespace capture {

namespace {

// JPEG files at quality 80; TIFF files uncompressed, which every reader
// opens.
constexpr int kJpegQuality = 80;

// Puts the default pointer back on every way out, an exception included.
class BusyPointer {
public:
    explicit BusyPointer(platform::MousePointer& pointer) : m_pointer(pointer) {
        m_pointer.set(platform::PointerShape::Busy);
    }
    ~BusyPointer() { m_pointer.set(platform::PointerShape::Default); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    platform::MousePointer& m_pointer;
};

} // namespace

imaging::SaveResult writePictureFile(const QImage& picture, const QString& path) {
    imaging::EncoderOptions options;
    options.jpegQuality = kJpegQuality;
    options.tiffLzw = false;
    return imaging::writeImageFile(picture, path, fileExtension(path), options);
}

QStringList saveDialogFilters() {
    return {
        QStringLiteral("PNG文件(*.PNG)"),   QStringLiteral("JPEG文件(*.jpg;*.jpeg)"),
        QStringLiteral("位图文件(*.bmp)"),  QStringLiteral("GIF文件(*.gif)"),
        QStringLiteral("TIFF文件(*.TIFF)"), QStringLiteral("所有文件(*.*)"),
    };
}

QString fileExtension(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0 || dot < slash) {
        return {};
    }
    return path.mid(dot + 1);
}

QString saveErrorText(const imaging::SaveResult& result) {
    return QStringLiteral("在保存图片的过程中发生错误:\r\n\r\n错误号: %1\r\n错误描述: %2")
        .arg(result.number())
        .arg(result.description);
}

SaveOutcome savePictureAs(platform::PlatformServices& services, QWidget* owner,
                          const QImage& picture) {
    platform::SaveDialogRequest request;
    request.title = QStringLiteral("保存为");
    request.filters = saveDialogFilters();
    request.selectedFilter = 0;
    request.defaultSuffix = QStringLiteral("PNG");
    // The directory stays empty: the dialog opens in the user's Pictures
    // folder, never in the program's own folder, which a user cannot write.
    request.owner = owner;
    const std::optional<QString> path = services.fileDialogs.getSaveFileName(request);
    if (!path || path->isEmpty()) {
        return SaveOutcome::Cancelled;
    }
    const imaging::SaveResult result = [&] {
        const BusyPointer busy(services.pointer);
        return writePictureFile(picture, *path);
    }();
    if (!result.ok()) {
        qCWarning(lcSave) << "saving" << *path << "failed:" << result.number()
                          << result.description;
        services.messages.show(saveErrorText(result), platform::MessageIcon::Information,
                               QStringLiteral("错误"));
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Saved;
}

SaveOutcome saveRegionAs(OverlayContext& context, const QImage& picture) {
    platform::PlatformServices& services = context.services;
    auto& state = context.state;
    if (state.saveDialogOpen) {
        return SaveOutcome::Cancelled;
    }
    state.saveDialogOpen = true;
    const SaveOutcome outcome = savePictureAs(services, context.window, picture);
    state.saveDialogOpen = false;
    // On failure or cancel the clipboard keeps the region, and on failure the
    // overlay keeps it too.
    if (outcome != SaveOutcome::Saved) {
        return outcome;
    }
    // Whatever another program copied meanwhile is the user's and stays.
    if (services.clipboard.ownsContents()) {
        services.clipboard.clear();
    }
    return SaveOutcome::Saved;
}

} // namespace capture
