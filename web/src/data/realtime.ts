// The realtime feed's code, loaded on first use as a module of its own.
export { RealtimeClient } from '@supabase/realtime-js';
