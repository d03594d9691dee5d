// Any command tokenizes without crashing; words are never empty unless the whole text is one word.
#include "engine/CommandTokenizer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList words;
    const int result = TokenizeCommand(text, words);
    if (result != 0 && result != -1)
        __builtin_trap();
    if (!text.trimmed().startsWith(QLatin1Char('{'))) {
        for (const QString& word : words) {
            if (word.isEmpty())
                __builtin_trap();
        }
    }
    return 0;
}
