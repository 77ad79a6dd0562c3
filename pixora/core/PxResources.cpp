// The numbered texts of the graphics library.
#include "platform/base/StringTable.h"

namespace {
// File-error texts, by the cause of the file exception (3100 + cause); 3115
// stands for a cause the file layer does not define.
const StringTableEntry kPixoraStrings[] = {
    {3100, "ファイルのアクセス中に、エラーなしとされているエラーが発生しました。"},
    {3101, "ファイルのアクセス中に、未定義エラーが発生しました。"},
    {3102, "ファイルが見つかりません"},
    {3103, "ファイルのパスが不正です。"},
    {3104, "オープン ファイル数が超過しました。"},
    {3105, "ファイルへのアクセスが拒否されました。"},
    {3106, "ファイル ハンドルが不正です。"},
    {3107, "作業中のカレントディレクトリは削除できません。"},
    {3108, "ディレクトリが一杯です。"},
    {3109, "ファイルポインタの設定が不正です。"},
    {3110, "ファイルのアクセス中に、ハードウェアエラーが発生しました。"},
    {3111, "SHARE.EXE 未ロードまたは共有領域ロック済みです。"},
    {3112, "ファイルのロック済み領域のロック要求が起こりました。"},
    {3113, "ディスクが一杯です。"},
    {3114, "ファイルの終わりを越えたアクセスが要求が在りました。"},
    {3115, "ファイルのアクセス中に、未確認のエラーが発生しました。"},
};
}  // namespace

PX_REGISTER_STRING_TABLE(kPixoraStrings)
