-- The database's own ceiling: one UPDATE of one row per transaction, on pgbench's accounts table
-- (pgbench -i), the first statement of pgbench's simple-update script alone.
\set aid random(1, 100000)
\set delta random(-5000, 5000)
UPDATE pgbench_accounts SET abalance = abalance + :delta WHERE aid = :aid;
