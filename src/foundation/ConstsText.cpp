/*
 * Builds the default vocabulary as one text of key=value lines. Most of it is UTF-8 literal data;
 * three helpers compute four further lines whose entries follow a rule, so their long lists are
 * not typed by hand. VadConstText decodes the literal parts, appends the computed lines and ends
 * every line with CR LF, once per run; VadRadicalText decodes its own literal separately. Nothing
 * here fills an array: callers get text, and the loader applies it. Entries are found by position,
 * so inserting or reordering one in a list shifts the meaning of those after it, also in the lists
 * that run parallel to it.
 */
#include "foundation/Consts.h"

#include <QtCore/QStringBuilder>

// The embedded vocabulary text, one key=value line per array, in Traditional Chinese.
// Lists that follow a plain rule are built below instead of written out.
extern const char VadConstTextBase[] = R"VADTEXT(Space=　
IncludeH=（）,｛｝,〈〉,〔〕,【】,《》,「」,『』,(),{},[],－〖〗,〘〙,〚〛,〝〞
IncludeV=︵︶,︷︸,︿﹀,︹︺,︻︼,︽︾,﹁﹂,﹃﹄,︵︶,︷︸,︹︺,｜,＊,☆
BigNumC=○,一,二,三,四,五,六,七,八,九,十
BigNumC1=○,〡,〢,〣,〤,〥,〦,〧,〨,〩,十
Num0=０,１,２,３,４,５,６,７,８,９
FO4=阿彌陀佛．,心存善念,深信因果,捨即是得,能捨是福,真誠清淨,隨緣自在,心不離佛,佛不離口,淨念相繼,法門無量,一門深入
DidIrizName=綜合命理,八字命盤,奇門遁甲,紫微斗數,擇日選吉,六爻卜卦,姓名命名,風水羅盤,八宅風水,玄空飛星,乾坤國寶,金口訣,大六壬,七政四餘,西洋占星,梅花易數,八字玄卦,吉祥印鑑,星盤,星座分析,造葬擇地,紫白飛星,紫微牌卦,文字資料,自由命盤,萬年曆,玄空擇日,斗首擇日,七政擇日,線上備份,月曆,孔明神數,文王神數,三世因果,四字論命,論命大師,先天命運,鬼谷算命,達摩一掌經,書頁,腳本集
DidIrizName2=綜合,八字,奇門,紫微,擇日,卜卦,姓名,羅盤,八宅,玄空,乾坤,金口,六壬,七政,占星,梅花,玄卦,印鑑,星盤,星座,造葬,紫白,紫卦,文字,自由,萬年,玄擇,斗首,星擇,備份,月曆,孔明,文王,三世,四字,大師,先天,鬼谷,達摩,書頁,腳本
DidIrizGroup=命術,擇日,開運,卜卦,三式,風水,其它,功能,智慧
BirGroup=全部,生日,親戚,朋友,客戶,命例
MpTitle=Velmora
MpAddress=,,,,
IY=陰,陽
IYSymbol=☽,⨀
IYSymbol1=－,＋
Have=無,有
Sex=女,男
Sex1=瑞生,建生
Sex2=小姐,先生
Sex3=坤造,乾造
ForwardBack=逆,順
DateType=陰曆,陽曆,紫白
DateType1=農,陽
DateTypeCL=農曆,公元
DateTypeTW=農曆,民國
DateLabel=年,月,日,時,分,秒
DateLabelSK=龍,峰,向,水,分,秒
EMonth=,閏
WeekLabel=星期,曜
Week=,日,一,二,三,四,五,六
ChineseWeek=,日,月,火,水,木,金,土
Five=木,火,土,金,水,　
FiveSound=海中金,爐中火,大林木,路傍土,劍鋒金,山頭火,澗下水,城頭土,白鑞金,楊柳木,井泉水,屋上土,霹靂火,松柏木,長流水,砂中金,山下火,平地木,壁上土,金箔金,覆燈火,天河水,大驛土,釵釧金,桑柘木,大溪水,砂中土,天上火,石榴木,大海水
Stem=癸,甲,乙,丙,丁,戊,己,庚,辛,壬
Bran=亥,子,丑,寅,卯,辰,巳,午,未,申,酉,戌
Bir12=豬,鼠,牛,虎,兔,龍,蛇,馬,羊,猴,雞,狗
HourCB=早子,丑,寅,卯,辰,巳,午,未,申,酉,戌,亥,夜子
HourCBTime=00~01,01~03,03~05,05~07,07~09,09~11,11~13,13~15,15~17,17~19,19~21,21~23,23~00
JH0AB=節前,節後
JH1AB=氣前,氣後
Season=冬,春,夏,秋
JH=小寒,大寒,立春,雨水,驚蟄,春分,清明,穀雨,立夏,小滿,芒種,夏至,小暑,大暑,立秋,處暑,白露,秋分,寒露,霜降,立冬,小雪,大雪,冬至
SmallBig=小,大
LunarMonth=,正,二,三,四,五,六,七,八,九,十,十一,十二
LunarDay=,初一,初二,初三,初四,初五,初六,初七,初八,初九,初十,十一,十二,十三,十四,十五,十六,十七,十八,十九,二十,廿一,廿二,廿三,廿四,廿五,廿六,廿七,廿八,廿九,三十,卅一
GB=九紫,一白,二黑,三碧,四綠,五黃,六白,七赤,八白,九紫
Sun=日出,正午,日落
Sun=日出,正午,日落
GlobeSeat=北緯,東經,南緯,西經,°,度
GlobeSeatSymbol=N,E,S,W,°
MoonPhase=,朔,上弦,望,下弦
MoonPhaseSymbol=,●,◐,○,◑
Age=年齡,歲,現庚
Arrow=↑,↓,←,→,↖,↗,↘,↙
TDZ=天,地,人
SUS=用,喜,閒,仇,忌,神
Won=旺,相,死,囚,休
TenStar=正印,比肩,劫財,食神,傷官,偏財,正財,七殺,正官,偏印
TenStar1=印,比,劫,食,傷,才,財,殺,官,卩
TenStarType=印,比劫,食傷,財,官殺
CS=養,長生,沐浴,冠帶,臨官,帝旺,衰,病,死,墓,絕,胎
CS1=養,生,沐,冠,臨,旺,衰,病,死,墓,絕,胎
BodyName=腎,膽,肝,小腸,心,胃,脾,大腸,肺,膀胱
BgLayout=正印,建祿,羊刃,食神,傷官,偏財,正財,七殺,正官,偏印,化木,化火,化土,化金,化水,曲直,炎上,稼穡,從革,潤下,從兒,從財,從殺,從勢,從旺,特殊
God=太極貴人,天乙貴人,文昌,學堂,學士,金輿,羊刃,紅艷,飛刃,流霞,祿神,喪門,日驛馬,日桃花,日血刃,華蓋,將星,劫煞,隔角,亡神,天德,天德合,月德,月德合,月血刃,飛廉,天醫,元辰,天喜,紅鸞,勾絞,孤辰,寡宿,金匱,龍德,天狗,大耗,五鬼,災煞,年驛馬,年桃花,年血刃,三奇,金神,福星,六秀,魁罡,十靈,進神,天赦,陰陽煞,掛劍煞
BabyBad=鬼門關,五鬼關,天狗煞,埋兒關,天吊關,短命關,和尚關,湯火煞,夜啼關,撞命關,直難關,水火關,深水關,四柱關,將軍箭,浴盆關,斷橋關,閻王關,無情關,百日關,四季關,金鎖關,落井關,雞飛關,取命關,雷公關,斷腸關,千日關,急腳關,鐵蛇關,白虎關
Taisa0=病符,太歲,太陽,喪門,太陰,五鬼,死符,歲破,龍德,白虎,福德,天狗
Taisa1=陌越,劍鋒,天空,地喪,勾絞,三台,小耗,大耗,天厄,天雄,卷舌,八座
TaisaGon0=命主,粧奩,妯娌,父母,男女,奴婢,夫星,疾厄,閨門,衣祿,福分,相容
TaisaGon1=命主,財帛,兄弟,田宅,男女,奴僕,妻妾,疾厄,遷移,官祿,福德,相貌
UseBadGod=實用神,實忌神,虛用神,虛忌神
LDRLayout=身弱,真從,身旺,真專,假從,假專
FG6TS=天干提示：,地支提示：,●,合,合化,三合,半合,拱合,暗合,三會,相沖,相害,相破,自刑,無恩之刑,持勢之刑,無禮之刑
Bg5=根,苗,花,果,命
Gon=父母,命,兄弟,夫妻,子女,財帛,疾厄,遷移,僕役,官祿,田宅,福德,身
Gon1=父,命,兄,夫,子,財,疾,遷,僕,官,田,福,身
Star=紫微,天機,太陽,武曲,天同,廉貞,天府,太陰,貪狼,巨門,天相,天梁,七殺,破軍,祿存,擎羊,陀羅,天魁,天鉞,天官,天福,天廚,截空,天馬,天空,天哭,天虛,龍池,鳳閣,紅鸞,天喜,孤辰,寡宿,蜚廉,破碎,歲破,年解,月德,天才,天壽,左輔,右弼,天刑,天姚,解神,天巫,天月,陰煞,三台,八座,恩光,天貴,文昌,文曲,火星,鈴星,地劫,地空,台輔,封誥,長生,沐浴,冠帶,臨官,帝旺,衰,病,死,墓,絕,胎,養,博士,力士,青龍,小耗,將軍,奏書,飛廉,喜神,病伏,大耗,伏兵,官伏,天使,天傷,旬空,詢空,命馬,月馬,截路,空亡,生昌,中州大耗,斗君,生曲
JC=將星,攀鞍,歲驛,息神,華蓋,劫煞,災煞,天煞,指背,咸池,月煞,亡神
SC=歲建,晦氣,喪門,貫索,官符,小秏,大秏,龍德,白虎,天德,吊客,病符
SCShow=歲建,晦氣,喪門,貫索,官符,小耗,大耗,龍德,白虎,天德,吊客,病符
JC_ZYGV=將星,攀鞍,歲驛,息神,華蓋,劫煞,災煞,天煞,指背,咸池,地煞,亡神
JC_DJGV=將星,扳鞍,歲驛,息神,華蓋,劫煞,災煞,天煞,指背,桃花,月煞,亡神
SC_ZYGV=歲建,晦氣,喪門,貫索,官符,小耗,大耗,龍德,白虎,天德,弔客,病符
SC_DJGV=太歲,太陽,喪門,太陰,官符,死符,歲破,龍德,白虎,福德,吊客,病符
SC_ZZGV=歲建,晦氣,喪門,貫索,官符,小耗,歲破,龍德,白虎,天德,吊客,病符
BS_DJGV=博士,力士,青龍,小耗,將軍,奏書,飛廉,喜神,病符,大耗,伏兵,官府
BSShow=博士,力士,青龍,小耗,將軍,奏書,飛廉,喜神,病符,大耗,伏兵,官符
MiscStar=披頭,三刑,六害,地解,黃旛,吞陷,囚獄,天厄,飛財,血刃,歲殿,國印,唐符,金輿,斗灼,雷火,生氣,注受,死神,飛符,奏書,將軍,直符,大耗,紅艷,天赦,天德,天醫,學堂,流霞,天狗
FlowStar=祿,羊,陀,魁,鉞,昌,曲,火,鈴,馬,鸞,喜,哭,虛,空,斗
Change4=化祿,化權,化科,化忌
Change4Symbol=,祿權科忌,ＡＢＣＤ
Pro=廟,旺,得,利,平,不,陷,閑,１,２,３,４,５,６
ProSymbol=,廟旺得利平不陷閑１２３４５６,◎○△△△╳╳╳１２３４５６,１２３４５６７➀➁➂➃➄➅➆,➀➁➂➃➄➅➆❶❷❸❹❺❻❼
Flow=,大限,中限,小限,流年,流月,流日,流時
Flow1=,大,中,小,年,月,日,時
FiveBoard=　　　,　　　,水二局,木三局,金四局,土五局,火六局
GonFix=己辛癸乙丁,庚壬甲丙戊,辛癸乙丁己,庚壬甲丙戊,辛癸乙丁己,壬甲丙戊庚,癸乙丁己辛,甲丙戊庚壬,乙丁己辛癸,丙戊庚壬甲,丁己辛癸乙,戊庚壬甲丙
GvHint=年柱定局.,算本月.,月中分界.,算下月.,宮位論.,宮位不論.,月系論.,月系不論.,本月加閏月天數求紫微.,排盤論節氣.,排盤月系論節氣.,排盤年柱論節氣.,宮位斗君不論節氣.,中州地盤.,中州人盤.,夜子算隔天.,變局.,(星動),定命宮在,定身宮在,定大限%s起,定大限%d歲起,定小限,特殊排法:命局.紫微.大運.,斗君起1月.,流年起1月.,寅宮起1月.,派別星曜.,吉時生日以%s時排紫微.
Phonetic=ㄅ,ㄆ,ㄇ,ㄈ,ㄉ,ㄊ,ㄋ,ㄌ,ㄍ,ㄎ,ㄏ,ㄐ,ㄑ,ㄒ,ㄓ,ㄔ,ㄕ,ㄖ,ㄗ,ㄘ,ㄙ,ㄧ,ㄨ,ㄩ,ㄚ,ㄛ,ㄜ,ㄝ,ㄞ,ㄟ,ㄠ,ㄡ,ㄢ,ㄣ,ㄤ,ㄥ,ㄦ,˙,ˊ,ˇ,ˋ
UseWordFive=納音五行,字庫五行,河圖五行
CompLayout=主運格,基礎格,總運格
NameLayout=天格,人格,地格,總格,外格
Gon9Date=名稱,陽曆建國年/月/日,公元,1/01/01,民國,1912/10/10,中國,1949/10/01,日本平成,1989/01/08,馬來西亞,1957/08/31,新加坡,1965/08/09,韓國,1945/08/15,印尼,1946/08/23,泰國,1928/12/05
ML=絕,名,財,官,利,交,敗,衰,煞
LL=長生,冠帶,臨官,帝旺,衰,病,死,絕,胎,養
GoodBad=吉,凶,平,不判斷
GoodBad1=○,╳,△,
GoodBadSymbol=,吉凶平,○╳△,◎△○
GoodBadSymbol1=,利吉好平凶,◎○△╳※
House=相貌,命,財帛,兄弟,田宅,子女,奴僕,夫妻,疾厄,遷移,官祿,福德
Sign=白羊,金牛,雙子,巨蟹,獅子,處女,天秤,天蠍,射手,摩羯,寶瓶,雙魚
Planet=太陽,月亮,水星,金星,火星,木星,土星,天王星,海王星,冥王星,凱龍星,北交點,南交點,月孛,紫氣,福點,上升,天底,下降,天頂,,,,,
SignSymbol=♈,♉,♊,♋,♌,♍,♎,♏,♐,♑,♒,♓
PlanetSymbol=⨀,☽,☿,♀,♂,♃,♄,♅,♆,♇,⚷,☊,☋,⚸,✝,⊗,AC,IC,DC,MC,,,,,
AspectSymbol=☌,⚺,∠,⚹,□,△,⚼,⚻,☍
HouseSys=Placidus,Koch,Porphyrius,Regiomontanus,Campanus,Equal,Vehlow_equal,Whole_sign,Axial_rotation,Azimuthal,Polich,Alcabitus,Morinus,Krusinski-Pisa
Divin8=坤,乾,兌,離,震,巽,坎,艮,中
Divin8Symbol=☷,☰,☱,☲,☳,☴,☵,☶,☯
Divin64=乾為天,天風姤,天山遯,天地否,風地觀,山地剝,火地晉,火天大有,坎為水,水澤節,水雷屯,水火既濟,澤火革,雷火豐,地火明夷,地水師,艮為山,山火賁,山天大畜,山澤損,火澤睽,天澤履,風澤中孚,風山漸,震為雷,雷地豫,雷水解,雷風恆,地風升,水風井,澤風大過,澤雷隨,巽為風,風天小畜,風火家人,風雷益,天雷旡妄,火雷噬嗑,山雷頤,山風蠱,離為火,火山旅,火風鼎,火水未濟,山水蒙,風水渙,天水訟,天火同人,坤為地,地雷復,地澤臨,地天泰,雷天大壯,澤天夬,水天需,水地比,兌為澤,澤水困,澤地萃,澤山咸,水山蹇,地山謙,雷山小過,雷澤歸妹,中五
Divin64s=乾,姤,遯,否,觀,剝,晉,大有,坎,節,屯,既濟,革,豐,明夷,師,艮,賁,大畜,損,睽,履,中孚,漸,震,豫,解,恆,升,井,大過,隨,巽,小畜,家人,益,旡妄,噬嗑,頤,蠱,離,旅,鼎,未濟,蒙,渙,訟,同人,坤,復,臨,泰,大壯,夬,需,比,兌,困,萃,咸,蹇,謙,小過,歸妹,中五
Divin64Symbol=䷀,䷫,䷠,䷋,䷓,䷖,䷢,䷍,䷜,䷻,䷂,䷾,䷰,䷶,䷣,䷆,䷳,䷕,䷙,䷨,䷥,䷉,䷼,䷴,䷲,䷏,䷧,䷟,䷭,䷯,䷛,䷐,䷸,䷈,䷤,䷩,䷘,䷔,䷚,䷑,䷝,䷷,䷱,䷿,䷃,䷺,䷅,䷌,䷁,䷗,䷒,䷊,䷡,䷪,䷄,䷇,䷹,䷮,䷬,䷞,䷦,䷎,䷽,䷵,○
Animail=玄武,白虎,螣蛇,勾陳,朱雀,青龍
Animail1=玄,白,螣,勾,朱,青
DivinSUS=用神,元神,喜神,忌神,仇神
ChgState=,回生,回剋,進神,退神,合,沖
DivinSymbol=〃,ノ,ㄨ,⚪
DivinHint=陰爻　⚫⚪⚪,陽爻　⚪⚫⚫,陰變陽⚫⚫⚫,陽變陰⚪⚪⚪
DivinGetType=金錢卦,米卦,時間卦,自訂卦
PlumGetType=數字卦,時間卦,文字卦,自訂卦
GvDivinCardType=紫微牌,撲克牌
VadMpGvDivinTypeName=單張牌陣,三方四正牌陣,天地人牌陣,二選一牌陣,三選一牌陣,行動牌陣,愛情牌陣,貴人牌陣,方位牌陣,一週運勢牌陣,十二宮牌陣
GvDivinCardTypeGvStar=ZiWei,TianJi,TaiYang,TaiYangXian,WuQu,TianTong,LianZhen,TianFu,TaiYin,TaiYinXian,TanLang,JuMen,TianXiang,TianLiang,QiSha,PoJun,WenChang,WenQu,ZuoFu,YouBi,TianKui,TianYue,LuCun,HuaLu,HuaQuan,HuaKe,HuaJi,QingYang,TuoLuo,HuoXing,LingXing,TianKong,DiJie,YinSha,GuShen,GuaSu,TianXing,TianYao,TianKu,TianXu,HongLuan,TianXi,TianMa,SangMen,BaiHu,HuaGai,MuYu,XianChi,ZhiBei
GvDivinCardTypeGvStarName=紫微,天機,太陽,太陽陷,武曲,天同,廉貞,天府,太陰,太陰陷,貪狼,巨門,天相,天梁,七殺,破軍,文昌,文曲,左輔,右弼,天魁,天鉞,祿存,化祿,化權,化科,化忌,擎羊,陀羅,火星,鈴星,天空,地劫,陰煞,孤辰,寡宿,天刑,天姚,天哭,天虛,紅鸞,天喜,天馬,喪門,白虎,華蓋,沐浴,咸池,指背
CMDJDoor=休,生,傷,杜,景,死,驚,開,中
CMDJStar9=天英,天蓬,天芮,天衝,天輔,天禽,天心,天柱,天任
CMDJStar9s=英,蓬,芮,衝,輔,禽,心,柱,任
CMDJDayStar9=天乙,太乙,攝提,軒轅,招搖,天符,青龍,咸池,太陰
CMDJBYDou=青龍,明堂,天刑,朱雀,金匱,天德,白虎,玉堂,天牢,玄武,司命,勾陳
CMDJBY=黑道,黃道
CMDJWon=旺,相,胎,沒,死,囚,廢,休
CMDJGon12=父母,命宮,兄弟,夫妻,子女,財帛,疾厄,遷移,僕役,官祿,田宅,福德
CMDJGod12=五符,天曹,地府,風伯,雨師,雷公,風雲,唐符,國印,天關,地鎖,天賊
CMDJGod8=直符,螣蛇,太陰,六合,勾陳,朱雀,九地,九天
CMDJGod8s=符,蛇,陰,合,陳,雀,地,天
CMDJGod81=直符,螣蛇,太陰,六合,白虎,玄武,九地,九天
CMDJGod81s=符,蛇,陰,六,白,玄,地,天
CMDJGod9=直符,螣蛇,太陰,六合,勾陳,太常,朱雀,九地,九天
CMDJGod9s=符,蛇,陰,合,陳,常,雀,地,天
CMDJGod91=直符,螣蛇,太陰,六合,白虎,太常,玄武,九地,九天
CMDJGod91s=符,蛇,陰,合,虎,常,武,地,天
CMDJLayout=青龍返首,飛鳥跌穴,玉女守門,乙奇得使,丙奇得使,丁奇得使,乙奇昇殿,丙奇昇殿,丁奇昇殿,天詐,地詐,人詐,神假,鬼假,天假,地假,人假,神遁,鬼遁,天遁,地遁,人遁,龍遁,虎遁,風遁,雲遁,門生宮,宮生門,真詐,重詐,休詐,乙奇旺相,丙奇旺相,丁奇旺相,權怡,三吉,相佐,天乙貴人,青龍逃走,白虎猖狂,熒惑入白,太白入熒,朱雀投江,螣蛇妖嬌,六儀擊刑,五不遇時,悖格,飛干,飛宮,伏宮,天羅,地網,刑格,戰格,小格,大格,年格,月格,日格,時格,奇墓,時墓,八門伏吟,八門反吟,宮迫,門迫,截路空亡,門宮比和,六儀伏吟,六儀反吟,九星伏吟,九星反吟,天盤入墓,地盤入墓
CMDJLayouts=龍返,鳥跌,玉守,乙得,丙得,丁得,乙昇,丙昇,丁昇,天詐,地詐,人詐,神假,鬼假,天假,地假,人假,神遁,鬼遁,天遁,地遁,人遁,龍遁,虎遁,風遁,雲遁,門生宮,宮生門,真詐,重詐,休詐,乙旺,丙旺,丁旺,權怡,三吉,相佐,天乙,龍逃,虎猖,熒入白,白入熒,雀投,螣蛇,擊刑,五不,悖格,飛干,飛宮,伏宮,天羅,地網,刑格,戰格,小格,大格,年格,月格,日格,時格,奇墓,時墓,門伏,門反,宮迫,門迫,路空,門宮比,儀伏,儀反,星伏,星反,天墓,地墓
CMDJATG=地盤,天盤,人盤
CMDJCST=天,地,日,時
Gold4=地分,將神,貴神,人元
GoldGod=登明,神后,大吉,功曹,太衝,天罡,太乙,勝光,小吉,傳送,從魁,河魁
GoldSS=祿倒,馬倒,病符,喪門,吊客,天赦,天喜,喪車,四丘,天德,天德,天德合,天德合,月德,月德合,飛廉,天醫,地醫,天馬,生氣,死氣,滅門,五鬼,災煞,驛馬,劫煞,劫煞,劫煞,地煞,地煞,地煞,往亡,天鬼,飛符
Sixz3=初傳,中傳,末傳
Sixz4=一課,二課,三課,四課
SixzGod=貴神,騰蛇,朱雀,六合,勾陳,青龍,天空,白虎,太常,玄武,太陰,天后
SixzGods=貴,蛇,朱,合,勾,青,空,白,常,玄,陰,后
SixzClass=元首,重審,知一,比用,涉害,遙剋,昴星,別責,八專,伏吟,返吟,嚆矢,察微,彈射,冬蛇,見機,始入
SixzOSymbol=◎,☉
Intimate=父母,兄弟,子孫,妻財,官鬼,世爻,應爻,用爻
Intimate1=父,兄,孫,財,官,世,應,用
SixzSZT=貴,德,祿,馬,奇,儀,長生,刃,桃花,墓
SixzSSItem=常用神煞,占晴雨,占婚姻,占胎產,占家宅,占疾病,占謀望,占選舉,占官祿,占求財,占行人,占逃亡,占捕盜,占歲,占田蠶,占六畜,占漁獵,占奴婢,占埋葬,占出行,占訪謁,占交易,占失物,占詞訟
SelUseGroup=官方篇,祭祀篇,生活篇,婚姻篇,建築篇,工商篇,農牧篇,喪葬篇
SelGodMisc=大偷修日,勿探病,勿拆灶,勿修灶,春社,秋社,嫁娶周堂,納婿周堂,納采周堂,安門周堂,分居周堂,開市周堂,入宅周堂,安香周堂,安床周堂,移柩周堂,除靈周堂
Star28=昴,張,尾,壁,井,亢,女,虛,畢,翼,箕,奎,鬼,氐,房,危,觜,軫,斗,婁,柳,星,心,室,參,角,牛,胃
Star28Five=日,月,火,水,木,金,土,日,月,火,水,木,金,土,日,月,火,水,木,金,土,日,月,火,水,木,金,土
DSStar=元辰,武財,廉子,破軍,貪狼
CeDay=建,除,滿,平,定,執,破,危,成,收,開,閉
BoDay=寶,義,制,和,伐
WTStar=火星,水星,太陰,木星,計都,土星,羅睺,金星,太陽
WTStar1=火,水,月,木,計,土,羅,金,日
WTPos=木,土,金,炁,羅,孛,日,月,計
BabyGodSeat=外東南,外正南,外西南,外正西,外西北,外正北,房內北,房內中,房內南,房內西,房內東,外東北,外正東
SolarEclipse=無,日全食,日偏食,日環食,全環食
MoonEclipse=無,月全食,月偏食,半影月食
Look=不見,可見
FlyGood=真祿,陽貴,陰貴,驛馬,文昌,天官,天官,紅鸞,天喜,桃花
FlyBad=五黃,伏吟,相破,劫殺,災殺,歲殺,相刑,相害,旬沖,偏沖,正沖
HSWC=六合,三合,日時六合,日時三合,進貴,堆貴,進長生,堆長生,進旺,堆旺,進祿,堆祿,進馬,堆馬,課中六合,課中三合,課中進貴,課中堆貴,課中進長生,課中堆長生,課中進旺,課中堆旺,課中進祿,課中堆祿,課中進馬,課中堆馬
Pos4=北,東,南,西
Pos8=正南,正北,西南,正東,東南,中宮,西北,正西,東北
Seat8=坎,艮,震,巽,離,坤,兌,乾,中
Seat8Pos=正北,東北,正東,東南,正南,西南,正西,西北,中宮
Seat24=壬,子,癸,丑,艮,寅,甲,卯,乙,辰,巽,巳,丙,午,丁,未,坤,申,庚,酉,辛,戌,乾,亥,中
BJBig=生氣,天醫,延年,伏位,禍害,六煞,五鬼,絕命
BJBigStar=貪狼,巨門,武曲,輔弼,祿存,文曲,廉貞,破軍
FiveGood=生入,剋入,同旺,生成,合十
SelSKLayout=一卦純清,歸中旺氣,生成旺氣,卦不出位,歸中吉格,生成吉格,顛倒挨星
SKLayout=,雙星到山,坎宮打劫,離宮打劫,旺山旺向,旺星到山,旺星到向,上山下水,向星上山,山星下水,雙星到向,犯反伏吟不用
CityGate=正城,副城
HouseStar9=弼,貪,巨,祿,文,廉,武,破,輔
Star9LoHi=,旺,生,退,衰,死,殺
Star9LoHiSymbol=旺生退衰死殺,◎○△▽╳※
GuanSha=生,旺,退,死,煞,關
CK8=先天,後天,賓位,客位,天劫,地刑,案劫,輔卦,天地劫
CK24=庫池,正曜,天曜,地曜,水口,水口,水口,水口,正竅
eCK8=Early Heaven,Later Heaven,Honouree,Guest,Heaven Robbery,Earth Punishment,Table Mountain Robbery,Assistant Gua,Heaven Earth Robbery
eCK24=Storage,Direct Killing,Heavenly Killing,Earthly Killing,Water Mouth,Water Mouth,Water Mouth,Water Mouth,Direct Point
NumSymbol=１２３４５６７８９,➀➁➂➃➄➅➆➇➈,❶❷❸❹❺❻❼❽❾,一二三四五六七八九,壹貳參肆伍陸柒捌玖
SoftOp=全域參數,系統參數,曆法參數,八字參數,紫微參數,命名參數,卜卦參數,梅花參數,紫卦參數,奇門參數,金口參數,六壬參數,擇日參數,風水參數
DateOp=命術,卜卦,梅花,玄卦,紫卦,奇門,金口,六壬,擇日,風水
MpGvMisc=生年,命局,命主,身主,子斗,流斗,生年四化,原,宮干,入,業力在,節氣四柱,不論節氣,來因
MpNameMisc=文字,繁體,筆劃,簡體,部首,納音,劃,吉凶,三合,三會,六合,沖,刑,破,害,發動,年份,➀,修正,姓名卦象
MpDivinMisc=本卦,互卦,變卦,日沖,月破,桃花,劫煞,驛馬,卦身,首卦,空亡,羊刃,干祿,往亡,天喜,貴人,四土,六親,變爻,六獸,世應,裝卦,伏神,沖,刑,空,身,事由,自訂四柱
MpPlumMisc=體,用,互,互,變
MpCMDJMisc=陰%s局,陽%s局,訂陰%s局,訂陽%s局,符首,直使,旬,宮,日家奇門,陰遁,陽遁,自訂四柱及局數,馬,年空,月空,日空,時空,直符,門,轉%d宮,未符,過符
MpCMDJMiscHour=時盤定局,置閏一元一局,置閏十辰一局,拆補一元一局,拆補十辰一局,茅山法,道家陰盤
MpCMDJMiscDay=日盤定局,置閏,拆補,一天一局,廿天一局,日家全順,日家順逆
MpCMDJMiscMonth=月盤定局,一元一局,十月一局,一月一局,一元一局陽
MpCMDJMiscYear=年盤定局,一元一局,一年一局,20年一局陽
MpCMDJMiscTP=天盤轉盤,天盤飛盤,天盤鳴法飛盤,天盤玄空
MpCMDJMiscDoor=八門轉盤,八門飛盤順排,八門飛盤順逆,八門飛盤順逆入中,八門飛盤順逆不入中,八門轉盤入中寄坤寄節,八門玄空
MpCMDJMiscStar9=九星轉盤,九星飛盤順排,九星飛盤順逆,九星轉盤入中年月原位,九星飛盤順逆局內不變
MpCMDJMiscGod8=八神陽順陰逆,八神陰順陽逆,八神飛盤,八神鳴法飛盤,八神轉盤,旬內不變,八神玄空
MpSixzMisc=日空,時空,占法,月將,後,將,課,依月建,依月份,第%s局,訂%s局,訂干上神,年命,行年,自訂四柱及六壬,自訂四柱及金口
MpHouseMisc=山,向,牢星,命卦,四柱,黃泉,門,下卦,起星,替卦
)VADTEXT";

// The .def file is expanded twice with different meanings of this macro: here each name becomes a
// declaration, and in VadConstText a call that adds the part. A part must therefore be defined
// with extern, as VadConstTextBase is, because a const array at namespace scope is otherwise local
// to its source file and the link fails.
#define VAD_CONST_TEXT_PART(Name) extern const char Name[];
#include "foundation/ConstsTextParts.def"
#undef VAD_CONST_TEXT_PART

namespace {

// The included text must consist of string literals alone, since it is the initializer of this
// array. The semicolon stands on its own line because an #include directive takes up its whole
// line.
const char kRadicalLine[] =
#include "foundation/ConstsRadical.inc"
    ;

// Card codes "000" .. "313": the first digit cycles 0..3 and the last two count up
// once per cycle, 00..13 without 10.
QString cardChange4Line()
{
    // Gives 13 numbers times 4 digits, 52 codes: 000, 100, 200, 300, 001, 101 and so on. A code's
    // position is four times the place of its number plus its first digit.
    QStringList items;
    for (int n = 0; n <= 13; ++n) {
        // Leaving out 10 closes the gap in the positions: 009 to 309 stand at 36 to 39 and 011
        // follows at 40. From 11 on, the position is therefore 4 * (n - 1) + d, so 313 is at 4 *
        // 12 + 3 = 51, the last one.
        if (n == 10)
            continue;
        // The digit loop is the inner one, so the four codes of one number stay side by side.
        // Padding to two places keeps every code three characters long, for example 2 and 7 give
        // 207.
        for (int d = 0; d < 4; ++d)
            items.append(QString::number(d) + QString::number(n).rightJustified(2, u'0'));
    }
    // The key before the equals sign has to match the registered name exactly, as the lookup of
    // keys is case-sensitive.
    return QStringLiteral("GvDivinCardTypeChange4=") + items.join(u',');
}

// Omen sign of every Qi Men pattern: good 0..37, bad 38..66, neutral 67, bad 68..73.
QString layoutSymbolLine()
{
    // The signs run parallel to the CMDJLayout and CMDJLayouts lists above, 74 entries each:
    // position 37 is 天乙貴人, the last good one, 38 is 青龍逃走, and 67 is 門宮比和, the neutral one. A
    // pattern added or moved there needs the bounds below changed as well, or the signs slip to
    // the wrong patterns.
    QStringList items;
    // The test for 67 only matters after the one for 37 has failed; whatever passes neither is
    // bad, which makes 38 good, 1 neutral and 35 bad signs.
    for (int i = 0; i < 74; ++i)
        items.append(i <= 37 ? QStringLiteral("○") : i == 67 ? QStringLiteral("△") : QStringLiteral("╳"));
    return QStringLiteral("CMDJLayoutSymbol=") + items.join(u',');
}

// The 120 burial-site sectors, five per mountain from 壬. Branch b covers its own
// mountain and the one after it (亥 covers 亥 and 壬); in every mountain the second
// sector holds the 丙 (yang branch) or 丁 pillar of b and the fourth the 庚 or 辛
// pillar, each with the element of its nayin; the other sectors are empty.
void inter60Lines(QString &pillars, QString &elements)
{
    // These tables count from 甲 = 0 and 子 = 0, as the arithmetic below needs. The Stem and Bran
    // lists of the vocabulary start with 癸 and 亥 instead, so their positions cannot be exchanged
    // with these.
    static const char16_t stems[] = u"甲乙丙丁戊己庚辛壬癸";
    // Each character in these tables is a single UTF-16 unit, which is what lets one index pick
    // one sign.
    static const char16_t branches[] = u"子丑寅卯辰巳午未申酉戌亥";
    // Element of each nayin pair, 甲子乙丑 first.
    static const char16_t nayin[] = u"金火木土金火水土金木水土火木水金火木土金火水土金木水土火木水";
    // Both lists grow in step, so a position means the same sector in each: mountain * 5 + sector,
    // both counted from 0.
    QStringList p, e;
    for (int m = 0; m < 24; ++m) {
        // Adding 11 is stepping back by one modulo 12 without going negative. Mountain 0 (壬) gives
        // (0 + 11) % 12 = 11, 亥; mountains 1 and 2 (子, 癸) give 12 % 12 = 0, 子; mountain 23 (亥)
        // gives 23 % 12 = 11 again.
        const int b = ((m + 1) / 2 + 11) % 12;
        // Stem and branch of a pillar must both be even or both be odd, since only such pairs
        // occur in the cycle of sixty. The formula for the pillar number below relies on this.
        const int first = (b % 2 == 0) ? 2 : 3; // 丙 or 丁
        for (int pos = 0; pos < 5; ++pos) {
            // Empty sectors are still appended, to both lists, because a reader finds a sector by
            // its position; skipping them would move everything after them.
            if (pos != 1 && pos != 3) {
                p.append(QString());
                e.append(QString());
                continue;
            }
            // Four stems further on is 庚 from 丙 (2 + 4 = 6) and 辛 from 丁 (3 + 4 = 7); the even
            // step keeps stem and branch of the same parity.
            const int s = first + (pos == 3 ? 4 : 0);
            // Finds the number that leaves s when divided by 10 and b when divided by 12. For 丙子,
            // s = 2 and b = 0 give 12. For 丁亥, s = 3 and b = 11 give 18 - 55 = -37; % keeps the
            // minus sign in C++, so 60 is added to get 23, and the last % 60 brings results that
            // were not negative back into range.
            const int pillar = ((6 * s - 5 * b) % 60 + 60) % 60; // 0 = 甲子
            p.append(QString(QChar(stems[s])) + QChar(branches[b]));
            // Two neighbouring pillars share one nayin, hence the halving: 丙子 is 12, entry 6, 水;
            // 丁亥 is 23, entry 11, 土. The 30 entries follow the order of the FiveSound list.
            e.append(QString(QChar(nayin[pillar / 2])));
        }
    }
    // The last sector of the last mountain is empty, so both lines end with a comma; it stands for
    // the 120th entry.
    pillars = QStringLiteral("Inter60=") + p.join(u',');
    elements = QStringLiteral("Inter60Five=") + e.join(u',');
}

} // namespace

// The text is put together on the first call and kept, so later calls cost nothing and the
// returned reference stays good until the program's static objects are destroyed.
const QString &VadConstText()
{
    // Initialization of a local static runs once even when several threads arrive together. The
    // stated return type makes the result a real QString, also where + yields a QStringBuilder
    // expression that only refers to its operands.
    static const QString text = []() -> QString {
        QStringList lines;
        // Decodes a part up to its terminating zero and takes it apart at LF, the line end inside
        // a raw string literal. The empty piece after a final LF is dropped, so parts join without
        // blank lines whether or not they end with one.
        auto add = [&lines](const char *part) {
            for (const QString &l : QString::fromUtf8(part).split(u'\n'))
                if (!l.isEmpty())
                    lines.append(l);
        };
// Second expansion of the list: one add call for each part, so the order in the .def file is the
// order of the lines in the text.
#define VAD_CONST_TEXT_PART(Name) add(Name);
#include "foundation/ConstsTextParts.def"
#undef VAD_CONST_TEXT_PART
        lines.append(cardChange4Line());
        lines.append(layoutSymbolLine());
        // One call fills both strings, since the element of a sector is derived from the same
        // pillar number as its name.
        QString pillars, elements;
        inter60Lines(pillars, elements);
        lines.append(pillars);
        lines.append(elements);
        // join puts CR LF between lines only; the one added after it ends the last line like the
        // others.
        return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    }();
    return text;
}

// Unlike the vocabulary, this text is handed on just as it was included: it is not split, and its
// line ends are not changed. It is not part of what VadConstText returns, so a caller that needs
// both has to ask for both.
const QString &VadRadicalText()
{
    static const QString text = QString::fromUtf8(kRadicalLine);
    return text;
}
