-- Zorvanto time data: tables, row-level access rules and timer functions.
-- Targets PostgreSQL 15+ on a backend that provides the `auth` schema
-- (auth.users, auth.uid()) and the `anon` / `authenticated` request roles.

-- ---------------------------------------------------------------- tables

create table public.organizations (
  id          uuid primary key default gen_random_uuid(),
  name        text not null check (char_length(name) between 1 and 200),
  plan        text not null default 'free',
  week_start  smallint not null default 1 check (week_start between 0 and 6),
  created_at  timestamptz not null default now()
);

create table public.org_members (
  org_id       uuid not null references public.organizations (id) on delete cascade,
  user_id      uuid not null references auth.users (id) on delete cascade,
  role         text not null default 'member' check (role in ('owner', 'admin', 'member')),
  suspended_at timestamptz,
  created_at   timestamptz not null default now(),
  primary key (org_id, user_id)
);
create index org_members_user_idx on public.org_members (user_id);

create table public.profiles (
  id            uuid primary key references auth.users (id) on delete cascade,
  active_org_id uuid references public.organizations (id) on delete set null,
  created_at    timestamptz not null default now()
);

create table public.clients (
  id          uuid primary key default gen_random_uuid(),
  org_id      uuid not null references public.organizations (id) on delete cascade,
  name        text not null check (char_length(name) between 1 and 200),
  archived_at timestamptz,
  created_at  timestamptz not null default now()
);
create index clients_org_idx on public.clients (org_id);

create table public.projects (
  id           uuid primary key default gen_random_uuid(),
  org_id       uuid not null references public.organizations (id) on delete cascade,
  client_id    uuid references public.clients (id) on delete set null,
  name         text not null check (char_length(name) between 1 and 200),
  code         text,
  budget_hours numeric(10, 2) check (budget_hours > 0),
  archived_at  timestamptz,
  created_at   timestamptz not null default now()
);
create index projects_org_idx on public.projects (org_id);

create table public.tasks (
  id          uuid primary key default gen_random_uuid(),
  org_id      uuid not null references public.organizations (id) on delete cascade,
  name        text not null check (char_length(name) between 1 and 200),
  archived_at timestamptz,
  created_at  timestamptz not null default now()
);
create index tasks_org_idx on public.tasks (org_id);

create table public.project_tasks (
  project_id uuid not null references public.projects (id) on delete cascade,
  task_id    uuid not null references public.tasks (id) on delete cascade,
  primary key (project_id, task_id)
);
create index project_tasks_task_idx on public.project_tasks (task_id);

create table public.time_entries (
  id               uuid primary key,  -- chosen by the client so a repeated write is recognisable
  user_id          uuid not null references auth.users (id) on delete cascade,
  org_id           uuid not null references public.organizations (id) on delete cascade,
  project_id       uuid not null references public.projects (id),
  task_id          uuid references public.tasks (id),
  notes            text check (char_length(notes) <= 5000),
  started_at       timestamptz,
  ended_at         timestamptz,
  entry_date       date not null,
  duration_seconds integer check (duration_seconds >= 0),
  source           text not null default 'web' check (source in ('desktop', 'web', 'manual')),
  created_at       timestamptz not null default now(),
  updated_at       timestamptz not null default now(),
  check (ended_at is null or (started_at is not null and ended_at >= started_at))
);
create index time_entries_user_day_idx on public.time_entries (user_id, org_id, entry_date);
create index time_entries_user_created_idx on public.time_entries (user_id, org_id, created_at desc);
create index time_entries_project_idx on public.time_entries (project_id);
-- At most one running timer per user.
create unique index time_entries_one_running_idx on public.time_entries (user_id)
  where ended_at is null and started_at is not null;

-- ---------------------------------------------------------------- access rules

-- Definer so that policies on other tables can consult memberships without
-- recursing into org_members' own policy.
create function public.is_active_member(p_org_id uuid) returns boolean
language sql stable security definer set search_path = '' as $$
  select exists (
    select 1 from public.org_members m
    where m.org_id = p_org_id and m.user_id = auth.uid() and m.suspended_at is null
  );
$$;

alter table public.organizations enable row level security;
alter table public.org_members   enable row level security;
alter table public.profiles      enable row level security;
alter table public.clients       enable row level security;
alter table public.projects      enable row level security;
alter table public.tasks         enable row level security;
alter table public.project_tasks enable row level security;
alter table public.time_entries  enable row level security;

create policy organizations_read on public.organizations for select to authenticated
  using (public.is_active_member(id));
create policy org_members_read_own on public.org_members for select to authenticated
  using (user_id = auth.uid());
create policy profiles_read_own on public.profiles for select to authenticated
  using (id = auth.uid());
create policy profiles_update_own on public.profiles for update to authenticated
  using (id = auth.uid())
  with check (id = auth.uid() and (active_org_id is null or public.is_active_member(active_org_id)));
create policy clients_read on public.clients for select to authenticated
  using (public.is_active_member(org_id));
create policy projects_read on public.projects for select to authenticated
  using (public.is_active_member(org_id));
create policy tasks_read on public.tasks for select to authenticated
  using (public.is_active_member(org_id));
create policy project_tasks_read on public.project_tasks for select to authenticated
  using (exists (select 1 from public.projects p
                 where p.id = project_id and public.is_active_member(p.org_id)));
create policy time_entries_read_own on public.time_entries for select to authenticated
  using (user_id = auth.uid());

-- Reads go through the policies above; entries change only through the
-- timer functions below, which check ownership and membership themselves.
revoke all on public.organizations, public.org_members, public.profiles, public.clients,
  public.projects, public.tasks, public.project_tasks, public.time_entries from anon, authenticated;
grant select on public.organizations, public.org_members, public.profiles, public.clients,
  public.projects, public.tasks, public.project_tasks, public.time_entries to authenticated;
grant update (active_org_id) on public.profiles to authenticated;

-- ---------------------------------------------------------------- functions

-- Errors raised here use SQLSTATE 'PTxyz', which the REST layer answers with
-- HTTP status xyz; the message is meant for the user.

-- A start may be up to this far ahead of the server's clock (client clock skew).
create function public.timer_clock_skew() returns interval
language sql immutable as $$ select interval '2 minutes' $$;

create function public.require_user() returns uuid
language plpgsql stable set search_path = '' as $$
declare
  v_uid uuid := auth.uid();
begin
  if v_uid is null then
    raise exception 'Sign in to track time.' using errcode = 'PT401';
  end if;
  return v_uid;
end;
$$;

-- The caller's own entry, locked, in an organisation where they are active.
create function public.owned_entry(p_entry_id uuid) returns public.time_entries
language plpgsql volatile security definer set search_path = '' as $$
declare
  v_uid uuid := public.require_user();
  v_entry public.time_entries;
begin
  if p_entry_id is null then
    raise exception 'An entry id is required.' using errcode = 'PT400';
  end if;
  select * into v_entry from public.time_entries e
    where e.id = p_entry_id and e.user_id = v_uid for update;
  if not found then
    raise exception 'That time entry was not found.' using errcode = 'PT404';
  end if;
  if not public.is_active_member(v_entry.org_id) then
    raise exception 'You are not an active member of this entry''s organization.' using errcode = 'PT403';
  end if;
  return v_entry;
end;
$$;

create function public.start_timer(
  p_entry_id   uuid,
  p_project_id uuid,
  p_started_at timestamptz,
  p_entry_date date,
  p_task_id    uuid default null,
  p_notes      text default null,
  p_source     text default 'desktop'
) returns public.time_entries
language plpgsql volatile security definer set search_path = '' as $$
declare
  v_uid uuid := public.require_user();
  v_project public.projects;
  v_existing public.time_entries;
  v_entry public.time_entries;
begin
  if p_entry_id is null or p_project_id is null or p_started_at is null or p_entry_date is null then
    raise exception 'An entry id, project, start time and day are required.' using errcode = 'PT400';
  end if;
  if p_source not in ('desktop', 'web') then
    raise exception 'Unknown source.' using errcode = 'PT400';
  end if;
  if p_started_at > now() + public.timer_clock_skew() then
    raise exception 'The start time can''t be in the future.' using errcode = 'PT400';
  end if;

  -- One start at a time per user keeps "one running entry" race-free.
  perform pg_advisory_xact_lock(hashtextextended('zorvanto.timer.' || v_uid::text, 0));

  select * into v_existing from public.time_entries e where e.id = p_entry_id;
  if found then
    if v_existing.user_id = v_uid and v_existing.project_id = p_project_id
       and v_existing.task_id is not distinct from p_task_id
       and v_existing.started_at = p_started_at then
      return v_existing;  -- the same start sent again after a lost answer
    end if;
    raise exception 'This entry id is already in use.' using errcode = 'PT409';
  end if;

  select * into v_project from public.projects p where p.id = p_project_id;
  if not found or not public.is_active_member(v_project.org_id) then
    raise exception 'You don''t have access to this project.' using errcode = 'PT403';
  end if;
  if v_project.archived_at is not null then
    raise exception 'This project is archived.' using errcode = 'PT409';
  end if;
  if p_task_id is not null and not exists (
      select 1 from public.project_tasks pt join public.tasks t on t.id = pt.task_id
      where pt.project_id = p_project_id and pt.task_id = p_task_id and t.archived_at is null) then
    raise exception 'This task is not available on this project.' using errcode = 'PT409';
  end if;

  -- End whatever ran before; never at an instant before its own start.
  update public.time_entries e
     set ended_at = greatest(p_started_at, e.started_at),
         duration_seconds = floor(extract(epoch from greatest(p_started_at, e.started_at) - e.started_at))::integer,
         updated_at = now()
   where e.user_id = v_uid and e.ended_at is null and e.started_at is not null;

  insert into public.time_entries (id, user_id, org_id, project_id, task_id, notes,
                                   started_at, entry_date, source)
  values (p_entry_id, v_uid, v_project.org_id, p_project_id, p_task_id, nullif(p_notes, ''),
          p_started_at, p_entry_date, p_source)
  returning * into v_entry;
  return v_entry;
end;
$$;

create function public.stop_timer(p_entry_id uuid, p_stopped_at timestamptz)
returns public.time_entries
language plpgsql volatile security definer set search_path = '' as $$
declare
  v_entry public.time_entries := public.owned_entry(p_entry_id);
begin
  if p_stopped_at is null then
    raise exception 'A stop time is required.' using errcode = 'PT400';
  end if;
  if v_entry.ended_at is not null then
    return v_entry;  -- already stopped: a repeat changes nothing
  end if;
  if v_entry.started_at is null then
    raise exception 'This entry has no start time.' using errcode = 'PT409';
  end if;
  if p_stopped_at < v_entry.started_at then
    raise exception 'The stop time can''t be before the start.' using errcode = 'PT400';
  end if;
  update public.time_entries e
     set ended_at = p_stopped_at,
         duration_seconds = floor(extract(epoch from p_stopped_at - e.started_at))::integer,
         updated_at = now()
   where e.id = v_entry.id
  returning * into v_entry;
  return v_entry;
end;
$$;

create function public.amend_timer(
  p_entry_id    uuid,
  p_started_at  timestamptz default null,
  p_entry_date  date default null,
  p_notes       text default null,
  p_clear_notes boolean default false
) returns public.time_entries
language plpgsql volatile security definer set search_path = '' as $$
declare
  v_entry public.time_entries := public.owned_entry(p_entry_id);
begin
  if p_started_at is not null then
    if p_entry_date is null then
      raise exception 'A new start needs its day.' using errcode = 'PT400';
    end if;
    if p_started_at > now() + public.timer_clock_skew() then
      raise exception 'The start time can''t be in the future.' using errcode = 'PT400';
    end if;
    if v_entry.ended_at is not null and p_started_at > v_entry.ended_at then
      raise exception 'The start time can''t be after the end.' using errcode = 'PT400';
    end if;
    v_entry.started_at := p_started_at;
    v_entry.entry_date := p_entry_date;
    if v_entry.ended_at is not null then
      v_entry.duration_seconds := floor(extract(epoch from v_entry.ended_at - p_started_at))::integer;
    end if;
  end if;
  if coalesce(p_clear_notes, false) then
    v_entry.notes := null;
  elsif p_notes is not null then
    v_entry.notes := nullif(p_notes, '');
  end if;
  update public.time_entries e
     set started_at = v_entry.started_at,
         entry_date = v_entry.entry_date,
         duration_seconds = v_entry.duration_seconds,
         notes = v_entry.notes,
         updated_at = now()
   where e.id = v_entry.id
  returning * into v_entry;
  return v_entry;
end;
$$;

create function public.adjust_entry(
  p_entry_id         uuid,
  p_duration_seconds integer default null,
  p_notes            text default null
) returns public.time_entries
language plpgsql volatile security definer set search_path = '' as $$
declare
  v_entry public.time_entries := public.owned_entry(p_entry_id);
begin
  if p_duration_seconds is null and p_notes is null then
    raise exception 'Nothing to change.' using errcode = 'PT400';
  end if;
  if p_duration_seconds is not null then
    if p_duration_seconds < 0 then
      raise exception 'The duration can''t be negative.' using errcode = 'PT400';
    end if;
    if v_entry.started_at is not null and v_entry.ended_at is null then
      raise exception 'Stop the timer before changing its duration.' using errcode = 'PT409';
    end if;
    v_entry.duration_seconds := p_duration_seconds;
    -- Keep the end consistent with the corrected duration.
    if v_entry.started_at is not null then
      v_entry.ended_at := v_entry.started_at + make_interval(secs => p_duration_seconds);
    end if;
  end if;
  if p_notes is not null then
    v_entry.notes := nullif(p_notes, '');
  end if;
  update public.time_entries e
     set duration_seconds = v_entry.duration_seconds,
         ended_at = v_entry.ended_at,
         notes = v_entry.notes,
         updated_at = now()
   where e.id = v_entry.id
  returning * into v_entry;
  return v_entry;
end;
$$;

-- A budget is the team's: it counts every member's time, hence definer.
create function public.project_budget_usage(p_org_id uuid)
returns table (project_id uuid, budget_hours numeric, tracked_seconds bigint)
language plpgsql stable security definer set search_path = '' as $$
begin
  perform public.require_user();
  if not public.is_active_member(p_org_id) then
    raise exception 'You are not an active member of this organization.' using errcode = 'PT403';
  end if;
  return query
    select p.id, p.budget_hours, coalesce(sum(e.duration_seconds), 0)::bigint
      from public.projects p
      left join public.time_entries e on e.project_id = p.id and e.duration_seconds is not null
     where p.org_id = p_org_id and p.budget_hours is not null
     group by p.id, p.budget_hours
     order by p.id;
end;
$$;

-- New accounts get a profile row so the active-organisation read finds one.
create function public.create_profile_for_user() returns trigger
language plpgsql security definer set search_path = '' as $$
begin
  insert into public.profiles (id) values (new.id) on conflict (id) do nothing;
  return new;
end;
$$;
create trigger create_profile_after_signup after insert on auth.users
  for each row execute function public.create_profile_for_user();

revoke execute on all functions in schema public from public;
grant execute on function public.is_active_member(uuid) to authenticated;
grant execute on function public.start_timer(uuid, uuid, timestamptz, date, uuid, text, text) to authenticated;
grant execute on function public.stop_timer(uuid, timestamptz) to authenticated;
grant execute on function public.amend_timer(uuid, timestamptz, date, text, boolean) to authenticated;
grant execute on function public.adjust_entry(uuid, integer, text) to authenticated;
grant execute on function public.project_budget_usage(uuid) to authenticated;
