/*
 * Builds the user's texts, in Japanese, for the problems a load or save reports itself, each
 * paired with its NoteProblem so that a sink can tell them apart without reading the text.
 */
#include "NoteMessages.h"

#include "UnitImage.h"

namespace velmoria {

NoteMessage MissingMessage(NoteSlot slot) {
    return {NoteProblem::Missing, NoteFileName(slot) + " が見つかりません."};
}

NoteMessage OpenRefusedMessage() {
    return {NoteProblem::OpenRefused, "Error : ファイルが開けませんでした."};
}

// Gives the size found beside the size required, so a file one byte short reads as 13999 against
// 14000.
NoteMessage WrongSizeMessage(NoteSlot slot, std::uint64_t actualSize) {
    return {NoteProblem::WrongSize, NoteFileName(slot) + " の大きさが " + std::to_string(actualSize) +
                                        " バイトです. ユニットファイルは " +
                                        std::to_string(kUnitFileSize) +
                                        " バイトのはずなので, 読み込みませんでした."};
}

NoteMessage FolderUnavailableMessage(const std::string& folder) {
    return {NoteProblem::FolderUnavailable,
            "Error : フォルダ " + folder + " に移動できませんでした. ファイルには触れていません."};
}

NoteMessage ChangedOnDiskMessage(NoteSlot slot) {
    return {NoteProblem::ChangedOnDisk,
            NoteFileName(slot) + " は読み込んだ後で書き換えられています. 保存していません. " +
                "ノートをクリックして読み込み直してください."};
}

}  // namespace velmoria
