-- The stand-in's change feed and the site's own records.

create schema realtime;

-- Changes go out on commit through NOTIFY; a row too large for one
-- notification is sent with its keys only, which still tells the listener
-- that something changed.
create function realtime.notify_change() returns trigger
language plpgsql as $$
declare
  v_new jsonb := case when tg_op <> 'DELETE' then to_jsonb(new) end;
  v_old jsonb := case when tg_op <> 'INSERT' then to_jsonb(old) end;
  v_payload text;
begin
  v_payload := jsonb_build_object('schema', tg_table_schema, 'table', tg_table_name, 'type', tg_op,
    'commit_timestamp', now(), 'record', v_new, 'old_record', v_old)::text;
  if octet_length(v_payload) > 7000 then
    v_payload := jsonb_build_object('schema', tg_table_schema, 'table', tg_table_name, 'type', tg_op,
      'commit_timestamp', now(),
      'record', case when v_new is null then null else jsonb_build_object('id', v_new -> 'id', 'user_id', v_new -> 'user_id') end,
      'old_record', case when v_old is null then null else jsonb_build_object('id', v_old -> 'id', 'user_id', v_old -> 'user_id') end)::text;
  end if;
  perform pg_notify('zorvanto_changes', v_payload);
  return null;
end;
$$;

create trigger time_entries_changes after insert or update or delete on public.time_entries
  for each row execute function realtime.notify_change();

create schema site;

create table site.sessions (
  token_hash text primary key,
  user_id    uuid not null references auth.users (id) on delete cascade,
  csrf       text not null,
  created_at timestamptz not null
);

create table site.desktop_codes (
  code_hash  text primary key,
  challenge  text not null,
  user_id    uuid not null references auth.users (id) on delete cascade,
  created_at timestamptz not null,
  used_at    timestamptz
);
