#include "core/SoftConsts.h"

// clang-format off
const std::array<TDidIrizItem, DidIrizCount> DidIrizData = {{
    {false, "00", "",           "",              0x00000000, "",  0}, // the family's general entry
    {true,  "01", "",           "",              0xFFADD8E6, "B", 1}, // BaZi natal chart
    {true,  "06", "BirCMDJ",    "iCMDJCount",    0xFFFFA500, "C", 3}, // Qi Men Dun Jia
    {true,  "07", "",           "",              0xFF800080, "G", 1}, // Zi Wei natal chart
    {true,  "08", "",           "",              0xFFFF0000, "",  0}, // almanac date selection
    {true,  "16", "BirDivin",   "iDivinCount",   0xFF008000, "D", 3}, // six-line divination
    {true,  "17", "",           "",              0xFF008000, "N", 1}, // name and company names
    {false, "20", "",           "",              0x00000000, "",  0}, // feng shui compass
    {true,  "21", "BirHouse",   "iHouseCount",   0xFF008000, "",  2}, // eight-mansion house
    {true,  "22", "BirHouse",   "iHouseCount",   0xFF800080, "",  2}, // flying-star house
    {true,  "23", "BirHouse",   "iHouseCount",   0xFFADD8E6, "",  2}, // Qian Kun house
    {true,  "25", "BirGold",    "iGoldCount",    0xFF008000, "O", 3}, // Jin Kou Jue
    {true,  "26", "BirSixz",    "iSixzCount",    0xFF0000FF, "Z", 3}, // Da Liu Ren
    {false, "27", "",           "",              0x00000000, "",  0}, // seven-governors astrology
    {false, "28", "",           "",              0x00000000, "A", 0}, // western astrology
    {true,  "31", "BirPlum",    "iPlumCount",    0xFF800080, "M", 3}, // plum-blossom divination
    {true,  "32", "BirBgDivin", "iBgDivinCount", 0xFFADD8E6, "",  2}, // BaZi hexagram
    {false, "50", "",           "iSealCount",    0x00000000, "",  0}, // auspicious seal records
    {true,  "51", "",           "",              0xFF800080, "G", 0}, // star chart
    {true,  "52", "",           "",              0xFF800080, "G", 0}, // constellation analysis
    {true,  "60", "BirHouse",   "iHouseCount",   0xFF008000, "",  2}, // burial-site selection
    {true,  "61", "BirHouse",   "iHouseCount",   0xFF008000, "",  2}, // purple-white feng shui
    {false, "67", "BirGvDivin", "iGvDivinCount", 0xFF800080, "",  0}, // Zi Wei card divination
    {true,  "70", "",           "",              0x00000000, "",  0}, // character data
    {false, "71", "",           "",              0x00000000, "",  0}, // free chart
    {false, "72", "",           "",              0x00000000, "",  0}, // perpetual calendar
    {false, "80", "",           "",              0x00000000, "",  0}, // flying-star date selection
    {false, "81", "",           "",              0x00000000, "",  0}, // Dou Shou date selection
    {false, "82", "",           "",              0x00000000, "",  0}, // star-based date selection
    {false, "88", "",           "",              0x00000000, "",  0}, // online backup store
    {true,  "89", "",           "",              0x00000000, "",  0}, // month calendar
    {true,  "91", "",           "",              0xFF008000, "",  0}, // Kong Ming divine numbers
    {true,  "92", "",           "",              0xFF008000, "",  0}, // Wen Wang divine numbers
    {true,  "93", "",           "",              0xFF0000FF, "",  0}, // three-lives fortune
    {true,  "94", "",           "",              0xFF0000FF, "",  0}, // four-character fortune
    {true,  "95", "",           "",              0xFF0000FF, "",  0}, // fortune master
    {true,  "96", "",           "",              0xFF0000FF, "",  0}, // innate fortune
    {true,  "97", "",           "",              0xFF0000FF, "",  0}, // Gui Gu fortune
    {true,  "98", "",           "",              0xFF0000FF, "",  0}, // Damo palm fortune
    // Shares "72" with row 25; a search by ID finds row 25, the shell opens this one by number.
    {true,  "72", "",           "",              0x00000000, "",  0}, // book page
    {true,  "99", "",           "",              0x00000000, "",  0}, // script collection
}};
// clang-format on

const std::array<int, 8> DidIrizGroup = {18, 19, -1, -1, -1, -1, -1, -1};

const std::array<const char *, 6> VadID = {"W", "M", "T", "A", "W", "L"};

int VadPlatformIndex()
{
#if defined(Q_OS_WIN)
    return 0;
#elif defined(Q_OS_IOS)
    return 2;
#elif defined(Q_OS_MACOS)
    return 1;
#elif defined(Q_OS_ANDROID)
    return 3;
#else
    return 5;
#endif
}

QString DidIrizID(int i)
{
    return QLatin1String(VadID[VadPlatformIndex()]) + QLatin1String(DidIrizData[i].ID);
}

QString DidIrizIDa(int i)
{
    return QStringLiteral("a") + QLatin1String(DidIrizData[i].ID);
}
