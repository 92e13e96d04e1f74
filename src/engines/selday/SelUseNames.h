#pragma once
// The 154 activity names by index, as the almanac tables and books address
// them; SelUseIndex turns a name into its index at compile time, so a
// misspelt name in a rule list does not build.
#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 154> SelUseNames{
    "上冊受封", "臨政親民", "祭祀", "祈福", "求嗣", "普度", "齋醮", "設醮", "酬神", "功果",
    "雕刻", "塑繪", "開光", "安香", "上表章", "解除", "謝土", "入廟登位", "造華表", "令牌",
    "雷尺", "受戒道牒", "洽爐", "詞訟", "出行", "上任就職", "會親友", "入學", "偃武", "習藝",
    "給由", "求賢", "招賢", "赴舉", "應試", "沐浴", "剃頭", "留鬚", "穿耳", "整手足甲",
    "求醫療病", "針灸", "冠帶", "冠笄", "求婚", "問名", "訂婚盟", "納采", "裁衣", "合帳",
    "安床", "整容", "嫁娶", "結婚", "結婚姻", "納婿", "進人口", "相親", "約會", "修造",
    "動土", "起基", "定磉", "豎柱", "上樑", "蓋屋", "合脊", "修飾垣牆", "穿屏扇架", "歸岫",
    "安門", "安砱", "安碓", "安磑", "安磨", "安灶", "作灶", "修廚", "作窯", "裝潢",
    "移徙", "入宅", "出火", "安宅舍", "分居", "拆卸", "破屋壞垣", "平治道塗", "伐木", "做樑",
    "開柱眼", "架馬", "修置產室", "修倉庫", "造倉庫", "造廟", "造寨", "開渠", "開井", "穿井",
    "築堤防", "開池", "開廁", "作坡", "放水", "造橋", "補垣", "塞穴", "開市", "立券",
    "交易", "買賣車", "納財", "開倉庫", "出貨財", "豎旗掛招牌", "鑄造", "經絡", "安機器", "試車",
    "作染", "醞釀", "造車器", "造船", "行船", "栽種", "捕捉", "畋獵", "取魚", "結網",
    "割蜜", "牧養", "納畜", "教牛馬", "造畜稠栖棧", "斷蟻", "養蠶", "接果", "斷乳", "破土",
    "火化", "進塔", "安葬", "啟攢", "修墳", "開生墳", "合壽木", "進壽符", "立碑", "起牌坊",
    "掃舍宇", "成除服", "入殮", "移柩",
};

// Index of an activity name, -1 when unknown.
constexpr int SelUseFind(std::string_view Name)
{
    for (size_t i = 0; i < SelUseNames.size(); ++i)
        if (SelUseNames[i] == Name)
            return int(i);
    return -1;
}

consteval int SelUseIndex(std::string_view Name)
{
    const int i = SelUseFind(Name);
    if (i < 0)
        throw "unknown activity name";
    return i;
}
