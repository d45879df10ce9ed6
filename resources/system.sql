-- The settings database shipped with the program (built into system.mdb at build time).
CREATE TABLE info (select_name TEXT, select_value TEXT);
INSERT INTO info (select_name, select_value) VALUES ('softname', 'RegSniper');
INSERT INTO info (select_name, select_value) VALUES ('vision', '300');
INSERT INTO info (select_name, select_value) VALUES ('database_path', 'system.mdb');
