-- The application role. Roles belong to the cluster, so a second database of the same
-- cluster finds it already there.
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'vorna_user') THEN
        CREATE ROLE vorna_user NOLOGIN;
    END IF;
END
$$;
