#pragma once
// The grid statements of the year set-up, in one place for the program and
// for the benchmark that measures the same statements without it.

namespace statements {

// Unions remove rows that two conditions select.
inline constexpr const char* YunGrid = "select * from ("
                                       "select * from yun where 属性 = '公历' "
                                       "union select * from yun where 属性 = '交司' "
                                       "union select * from yun where 年干 = :gan "
                                       "union select * from yun where 属性 = '分析'"
                                       ") as t order by t.[order]";
inline constexpr const char* QiGrid = "select * from ("
                                      "select * from Qi where 属性 = '公历' "
                                      "union select * from Qi where 属性 = '交司' "
                                      "union select * from Qi where 属性 = '司天在泉' "
                                      "union select * from Qi where 属性 = '主气' "
                                      "union select * from Qi where 属性 = '客气' and 年支 = :zhi1 "
                                      "union select * from Qi where 属性 = '分析' and 年支 = :zhi2"
                                      ") as t order by t.[order]";

} // namespace statements
