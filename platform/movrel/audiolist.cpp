// The audio input list of the settings dialog: a snapshot between init and
// uninit, so the count and the names agree while it is read.
#include "audiosource.h"
#include "movrel.h"

#include <mutex>

namespace {

std::mutex listMutex;
QStringList listed;

}  // namespace

extern "C" {

void Movrel_Audio_init()
{
    const QStringList names = movrel::audioInputNames();
    std::lock_guard<std::mutex> lock(listMutex);
    listed = names;
}

int Movrel_Audio_Count()
{
    std::lock_guard<std::mutex> lock(listMutex);
    return int(listed.size());
}

void Movrel_Audio_uninit()
{
    std::lock_guard<std::mutex> lock(listMutex);
    listed.clear();
}
}

std::string Movrel_Audio_getName(int index)
{
    std::lock_guard<std::mutex> lock(listMutex);
    if (index < 0 || index >= listed.size())
        return std::string();
    return listed.at(index).toLocal8Bit().toStdString();
}

// Movrel_Audio_getName under a C name, for the front that loads this library
// and looks its calls up by name.
extern "C" void Movrel_Audio_getNameInto(int index, std::string* name)
{
    if (name)
        *name = Movrel_Audio_getName(index);
}
