-- The almanac database. The program never creates it; the database builder
-- writes a fresh copy from this schema and the doctrine sources.
-- Text fields are TEXT (unbounded), so any doctrine text fits whole.

CREATE TABLE calendar (
    nian        INTEGER NOT NULL,  -- Gregorian year
    jieqimonth  INTEGER NOT NULL,  -- Gregorian month, 1..12
    jieqiday    INTEGER,           -- day of the month's first solar term (节气)
    zhongqiday  INTEGER            -- day of the month's middle solar term (中气)
);
-- Every look-up of a solar-term day names the year and the month.
CREATE INDEX calendar_nian_jieqimonth ON calendar (nian, jieqimonth);

-- Movement table: rows of every year and rows of one year stem.
CREATE TABLE yun (
    属性    TEXT,
    年干    TEXT,
    岁运    TEXT,
    初运    TEXT,
    二运    TEXT,
    三运    TEXT,
    四运    TEXT,
    终运    TEXT,
    [order] INTEGER
);

-- Qi table: rows of every year and rows of one year branch.
CREATE TABLE qi (
    属性    TEXT,
    年支    TEXT,
    岁气    TEXT,
    初气    TEXT,
    气二    TEXT,
    气三    TEXT,
    气四    TEXT,
    气五    TEXT,
    终气    TEXT,
    [order] INTEGER
);

CREATE TABLE 五运胜复 (
    五运      TEXT,
    三气之纪  TEXT,
    胜        TEXT,
    复        TEXT,
    郁发      TEXT
);

CREATE TABLE 六气胜复 (
    六气      TEXT,
    淫胜      TEXT,
    淫胜治则  TEXT,
    复气      TEXT,
    复气治则  TEXT
);

CREATE TABLE 甲子表 (
    天干                  TEXT,
    地支                  TEXT,
    运气同化或异化字样    TEXT,
    运气同化或异化名称    TEXT,
    运气同化或异化判断    TEXT,
    平气判断              TEXT,
    运气同治              TEXT,
    运气合治              TEXT,
    是否平气              INTEGER  -- boolean: 1 true, 0 false
);

CREATE TABLE 天干合 (
    年干  TEXT,
    日干  TEXT,
    判断  TEXT
);

CREATE TABLE 司天在泉 (
    司天在泉  TEXT,  -- "司天" or "在泉"
    三阴三阳  TEXT,  -- a qi name
    淫胜      TEXT,
    治则      TEXT
);
